#pragma once

#include <string_view>

namespace sd {

// An operation name turned into a number once, so sending it to many components compares integers
// instead of texts. Keep one for names sent often (`static const MessageId kUse("PickUpItem");`). Ids
// are shared by every type with an operation of that name; 0 is no operation at all.
class MessageId {
 public:
  MessageId() = default;
  explicit MessageId(std::string_view operationName);
  int value() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  friend bool operator==(MessageId, MessageId) = default;

 private:
  int id_ = 0;
};

}  // namespace sd
