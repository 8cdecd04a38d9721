/*
 * Builds small WAV files byte by byte and checks how long the engine believes they last: first
 * through WavFileInfo::parse on raw memory, then through AudioClipTable on real files, and last
 * through an AudioSource playing in a stepped World. The byte helpers stack up: numbers and ids go
 * into chunks, chunks go into a RIFF container, and pcmWav joins them for the common case.
 * ClipTableFixture gives the table tests a temporary content folder and a Log, whose warnings are
 * counted to check that a problem is reported once.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio_clip_table.h"
#include "engine/audio/audio_service.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/wav_file_info.h"
#include "engine/content_library.h"
#include "engine/log.h"
#include "engine/scene_object.h"
#include "engine/world.h"

namespace sd {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// Low byte first, as RIFF stores numbers: 0x1234 is appended as 34 12. Shifting keeps the result
// independent of the byte order of the machine running the test.
void put16(Bytes& b, std::uint16_t v) {
  b.push_back(v & 0xff);
  b.push_back(v >> 8);
}
void put32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xff);
}
// Copies exactly four characters and no terminator, so `id` must have at least four; hence the
// trailing space in "fmt ".
void putId(Bytes& b, const char* id) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(id[i]));
}
// The size field holds the body length without the pad byte that follows an odd body. A 5-byte
// body is recorded as 5 but takes 8 + 5 + 1 = 14 bytes in the file.
void putChunk(Bytes& b, const char* id, const Bytes& body) {
  putId(b, id);
  put32(b, static_cast<std::uint32_t>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  if (body.size() & 1) b.push_back(0);
}
// Makes the 16-byte PCM format body, starting with format tag 1. The byte rate is a parameter
// rather than computed here, so that a case can store 0 while the other fields stay valid.
Bytes fmtBody(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::uint32_t byteRate) {
  Bytes f;
  put16(f, 1);
  put16(f, channels);
  put32(f, rate);
  put32(f, byteRate);
  put16(f, static_cast<std::uint16_t>(channels * bits / 8));
  put16(f, bits);
  return f;
}
Bytes riff(const Bytes& chunks) {
  Bytes b;
  putId(b, "RIFF");
  // The RIFF size counts only what follows it: 4 bytes of "WAVE" plus the chunks, not the 8 bytes
  // of id and size before them.
  put32(b, static_cast<std::uint32_t>(4 + chunks.size()));
  putId(b, "WAVE");
  b.insert(b.end(), chunks.begin(), chunks.end());
  return b;
}
// A PCM file of the given shape holding `dataBytes` of silence.
Bytes pcmWav(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::size_t dataBytes) {
  Bytes chunks;
  putChunk(chunks, "fmt ", fmtBody(channels, rate, bits, rate * channels * bits / 8));
  putChunk(chunks, "data", Bytes(dataBytes, 0));
  return riff(chunks);
}

TEST(WavFileInfo, ReadsLengthsAndRejectsBrokenHeaders) {
  Bytes listFirst;  // a metadata chunk of odd size before "fmt ": the walk must honour the pad byte
  putChunk(listFirst, "LIST", Bytes(5, 'x'));
  putChunk(listFirst, "fmt ", fmtBody(1, 8000, 8, 8000));
  putChunk(listFirst, "data", Bytes(4000, 0));

  Bytes streamed;  // data size left at 0xFFFFFFFF by a writer that did not know the length
  putChunk(streamed, "fmt ", fmtBody(1, 1000, 16, 2000));
  putId(streamed, "data");
  put32(streamed, 0xFFFFFFFFu);
  // Appended by hand because putChunk would have written the true size. With 3000 bytes present at
  // 2000 bytes per second the answer is 1.5 s, which has to come from the bytes there rather than
  // from the size field.
  streamed.insert(streamed.end(), 3000, 0);

  Bytes noRate;  // byte rate 0: worked out from sample rate × block size
  // A block is 2 channels * 16 bits / 8 = 4 bytes, so 1000 blocks per second make 4000 bytes per
  // second, and 8000 bytes last 2 s.
  putChunk(noRate, "fmt ", fmtBody(2, 1000, 16, 0));
  putChunk(noRate, "data", Bytes(8000, 0));

  Bytes noData;
  putChunk(noData, "fmt ", fmtBody(1, 8000, 8, 8000));
  Bytes noFormat;
  putChunk(noFormat, "data", Bytes(100, 0));
  Bytes shortFormat;
  putChunk(shortFormat, "fmt ", Bytes(10, 0));
  Bytes zeroRate;
  // With the sample rate 0 as well, no byte rate can be worked out, so this must be reported as a
  // problem.
  putChunk(zeroRate, "fmt ", fmtBody(1, 0, 16, 0));
  putChunk(zeroRate, "data", Bytes(10, 0));
  Bytes notWave = pcmWav(1, 8000, 8, 10);
  // Offset 8 is the "W" of "WAVE", after the 4-byte id and the 4-byte size; the rest of the file
  // stays valid.
  notWave[8] = 'X';

  struct Case {
    const char* what;
    Bytes bytes;
    bool ok;
    float seconds;
    const char* problem;
  } cases[] = {
      {"16-bit stereo 44.1 kHz, 1 s", pcmWav(2, 44100, 16, 44100 * 4), true, 1.f, ""},
      {"8-bit mono 22.05 kHz, 0.5 s", pcmWav(1, 22050, 8, 11025), true, 0.5f, ""},
      {"odd metadata chunk first", riff(listFirst), true, 0.5f, ""},
      {"data size past the end", riff(streamed), true, 1.5f, ""},
      {"byte rate missing", riff(noRate), true, 2.f, ""},
      {"empty data", pcmWav(1, 8000, 16, 0), true, 0.f, ""},
      {"no data chunk", riff(noData), false, 0, "no \"data\" chunk"},
      {"no fmt chunk", riff(noFormat), false, 0, "no \"fmt \" chunk"},
      {"short fmt chunk", riff(shortFormat), false, 0, "shorter than 16 bytes"},
      {"no sample rate", riff(zeroRate), false, 0, "no sample rate"},
      {"not WAVE", notWave, false, 0, "not a RIFF/WAVE file"},
      {"too short", Bytes{'R', 'I', 'F', 'F'}, false, 0, "not a RIFF/WAVE file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WavFileInfo info = WavFileInfo::parse(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(info.ok, c.ok);
    EXPECT_NEAR(info.seconds, c.seconds, 1e-5f);
    // `problem` is matched as a fragment. An empty one is found in every string, so for the good
    // rows `ok` and `seconds` decide the result.
    EXPECT_NE(info.problem.find(c.problem), std::string::npos) << info.problem;
  }
}

// A content folder of its own per test, removed afterwards.
struct ClipTableFixture : ::testing::Test {
  fs::path root;
  Log log;
  AudioClipTable table;

  void SetUp() override {
    // The process id and the test name keep test processes that run at the same time out of each
    // other's folders.
    root = fs::temp_directory_path() / ("sd_av_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The subfolder is made here because an ofstream does not create missing directories, and some
    // tests write to "npc/".
    fs::create_directories(root / "sounds" / "npc");
    table.setContentRoot(root);
  }
  void TearDown() override { fs::remove_all(root); }
  void write(const std::string& relative, const Bytes& bytes) {
    std::ofstream out(root / "sounds" / relative, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Counts lines rather than only finding one, so a test can tell a warning given once from one
  // repeated at each lookup.
  int warningsAbout(const std::string& fragment) const {
    int n = 0;
    for (const auto& line : log.lines())
      if (line.level == LogLevel::Warning && line.text.find(fragment) != std::string::npos) ++n;
    return n;
  }
};

TEST_F(ClipTableFixture, FileWinsOverLibraryAndLibraryCoversMissingFiles) {
  write("growl.wav", pcmWav(1, 8000, 8, 12000));     // 1.5 s
  write("npc/step.wav", pcmWav(1, 8000, 16, 4000));  // 0.25 s, in a subfolder
  // Deliberately far from the 12000 / 8000 = 1.5 s of the file, so the check below shows which
  // source was used.
  table.define("growl", 9.f);
  table.define("alert", 1.25f);

  EXPECT_FLOAT_EQ(table.length("growl", log, nullptr), 1.5f);
  EXPECT_EQ(table.lookup("growl", log, nullptr).file, (root / "sounds" / "growl.wav").string());
  EXPECT_FLOAT_EQ(table.length("npc/step", log, nullptr), 0.25f);
  EXPECT_FLOAT_EQ(table.length("alert", log, nullptr), 1.25f);
  EXPECT_TRUE(table.lookup("alert", log, nullptr).file.empty());
  // Falling back to the library when there is no file is normal and must not warn.
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(ClipTableFixture, UnknownClipIsReportedOnceAndALaterLibraryLengthIsTaken) {
  EXPECT_EQ(table.length("scream", log, nullptr), 0.f);
  // A second query for the same missing clip; the count of 1 below covers both calls.
  EXPECT_FALSE(table.lookup("scream", log, nullptr).known);
  EXPECT_EQ(warningsAbout("Sound clip \"scream\""), 1);
  EXPECT_EQ(warningsAbout("plays as silence"), 1);

  table.define("scream", 2.f);  // a library of a later scene
  // The earlier miss must not be remembered as final, or this would still be 0.
  EXPECT_FLOAT_EQ(table.length("scream", log, nullptr), 2.f);
  EXPECT_EQ(warningsAbout("scream"), 1);
}

TEST_F(ClipTableFixture, DamagedFileFallsBackToLibraryWithAWarning) {
  write("door.wav", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e', ' ', 'f', 'i', 'l', 'e'});
  table.define("door", 0.8f);
  EXPECT_FLOAT_EQ(table.length("door", log, nullptr), 0.8f);
  EXPECT_EQ(warningsAbout("is not a RIFF/WAVE file; the length from the clip library is used"), 1);
}

TEST_F(ClipTableFixture, ClipNamesCannotReachFilesOutsideTheSoundsFolder) {
  // A readable WAV one level above sounds/: the clip name must not reach it.
  {
    std::ofstream out(root / "secret.wav", std::ios::binary);
    // 8000 bytes at 8000 per second would read as 1 s, so a length of 0 below shows that this file
    // was not used.
    const Bytes b = pcmWav(1, 8000, 8, 8000);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  // Covers a plain climb, an absolute path, climbs that start inside a real subfolder with either
  // kind of slash, and an empty path segment, which is refused although it does not climb.
  for (const char* name : {"../secret", "/etc/passwd", "npc/../../secret", "npc\\..\\..\\secret", "npc//x"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(table.length(name, log, nullptr), 0.f);
    // The quotes around the name make the whole name match; without them "../secret" would also be
    // found inside "npc/../../secret".
    EXPECT_EQ(warningsAbout(std::string("\"") + name + "\""), 1);
  }
  EXPECT_EQ(warningsAbout("cannot name a file under sounds/"), 5);
}

TEST_F(ClipTableFixture, ReadingAllFilesUpFrontGivesWhatLookupWouldAndLeavesBrokenFilesToIt) {
  write("growl.wav", pcmWav(1, 8000, 8, 12000));     // 1.5 s
  write("npc/step.wav", pcmWav(1, 8000, 16, 4000));  // 0.25 s, in a subfolder
  write("door.wav", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e'});
  write("notes.txt", Bytes{'x'});
  table.define("door", 0.8f);
  table.readAllFiles();
  EXPECT_TRUE(log.lines().empty()) << "broken files are reported when played, naming who plays them";
  // Removed after the read: the table answers from what it read.
  fs::remove(root / "sounds" / "growl.wav");
  // With both files gone, the lengths and the path below can only come from what readAllFiles
  // stored.
  fs::remove(root / "sounds" / "npc" / "step.wav");
  EXPECT_FLOAT_EQ(table.length("growl", log, nullptr), 1.5f);
  EXPECT_EQ(table.lookup("npc/step", log, nullptr).file, (root / "sounds" / "npc" / "step.wav").string());
  EXPECT_FLOAT_EQ(table.length("npc/step", log, nullptr), 0.25f);
  EXPECT_FLOAT_EQ(table.length("door", log, nullptr), 0.8f);
  EXPECT_EQ(warningsAbout("is not a RIFF/WAVE file; the length from the clip library is used"), 1);
  // Only the .wav extension makes a clip: notes.txt lies in the folder, yet "notes" is unknown.
  EXPECT_EQ(table.length("notes", log, nullptr), 0.f);

  // Another content folder forgets them, and is read again on request.
  const fs::path other = root / "other";
  // Placed inside `root`, so TearDown removes it too.
  fs::create_directories(other / "sounds");
  {
    std::ofstream out(other / "sounds" / "growl.wav", std::ios::binary);
    const Bytes b = pcmWav(1, 8000, 8, 4000);  // 0.5 s
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  table.setContentRoot(other);
  table.readAllFiles();
  // Deleted before the query, so 0.5 s proves the second read; a stale entry from the first folder
  // would give 1.5 s.
  fs::remove(other / "sounds" / "growl.wav");
  EXPECT_FLOAT_EQ(table.length("growl", log, nullptr), 0.5f);
}

TEST_F(ClipTableFixture, SourcesPlayForTheLengthOfTheirFileInTheWorldsContentFolder) {
  write("npc/growl.wav", pcmWav(1, 8000, 16, 8000));  // 0.5 s
  World world;
  world.content().setRoot(root);
  AudioService& audio = AudioService::install(world);
  AudioSource& s = world.createObject("Npc").add<AudioSource>();
  s.clip = "npc/growl";
  EXPECT_FLOAT_EQ(s.clipLength(), 0.5f);
  s.play();
  EXPECT_EQ(audio.clip("npc/growl").file, (root / "sounds" / "npc" / "growl.wav").string());
  // Nine steps reach 0.45 s, before the 0.5 s end, and two more reach 0.55 s, past it. The exact
  // end at ten steps is not checked, since float rounding could tip it either way.
  for (int i = 0; i < 9; ++i) world.step(0.05f);
  EXPECT_TRUE(s.isPlaying());
  for (int i = 0; i < 2; ++i) world.step(0.05f);
  EXPECT_FALSE(s.isPlaying());
}

}  // namespace
}  // namespace sd
