#!/usr/bin/env python3
"""Writes the eight level scenes (content/scenes/<name>.json) from the plans below.

Run it from anywhere: python3 tools/levels/build_levels.py [scene ...]. Each plan draws one place; the
player's four start positions stay in open ground with clear sight lines, and every room has a way in
for both the player and the NPCs that chase him.
"""

import sys

from plans_a import dust, dust2
from populations import populate
from plans_b import italy, neverdanger, nuke, proB, sunny, train

PLANS = {"dust": dust, "dust2": dust2, "italy": italy, "neverdanger": neverdanger, "nuke": nuke, "proB": proB,
         "sunny": sunny, "train": train}


def main(names):
    for name in names or PLANS:
        level = PLANS[name]()
        populate(level)
        props, skipped = level.write()
        print("%-12s %4d geometry  %4d props  (%d prop spots without a template)" % (
            name, len(level.geometry), props, skipped))


if __name__ == "__main__":
    main(sys.argv[1:])
