#!/usr/bin/env python3
"""A small client of the dogwork control protocol (docs/control.md), standard library only.

Run as a program it plays the police dog's running course (level 2) by what it sees: it watches the
dog and every object tagged "Barrier", and once the dog's run has begun taps to jump when the nearest
barrier ahead of the running dog is a jump's length away. Exit status 0 when the winner panel shows, 1 when the lose panel does.

    tools/dogwork_control.py --binary build/dogwork [--data-dir DIR]
"""
import argparse
import json
import math
import os
import subprocess
import sys
import tempfile

# A jump this far short of a barrier clears it.
JUMP_SHORT_BY = 1.6


class Game:
    """One game under the protocol: send a control line, read the state line that follows.

    The client asks for lean lines: only the component fields that changed since the line before.
    It keeps the rest, so components() always has every field of a watched object."""

    def __init__(self, binary, args):
        self.process = subprocess.Popen(
            [binary, "run", "--headless", "--control", "stdio"] + args,
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        # Components of the watched objects with every field, by (watch name, path).
        self._components = {}
        self.state = self._read()

    def _read(self):
        line = self.process.stdout.readline()
        if not line:
            raise RuntimeError("the game ended without a state line")
        message = json.loads(line)
        if "error" in message:
            raise RuntimeError("the game refused a line: " + message["error"])
        self._keep_fields(message)
        return message

    def _keep_fields(self, state):
        known = {}
        for entry in state["watched"]:
            if not entry["found"]:
                continue
            key = (entry["name"], entry["path"])
            fresh = entry["components"]
            before = self._components.get(key)
            if before is None or [c["type"] for c in before] != [c["type"] for c in fresh]:
                before = [dict(c, fields={}) for c in fresh]
            for kept, now in zip(before, fresh):
                kept["enabled"] = now["enabled"]
                kept["fields"].update(now["fields"])
            known[key] = before
        self._components = known

    def send(self, **control):
        """Sends one control line and returns the next state."""
        self.process.stdin.write(json.dumps(control) + "\n")
        self.process.stdin.flush()
        self.state = self._read()
        return self.state

    def watched(self, name):
        """The watched entries of a name (several for "tag:..."), found ones only."""
        return [w for w in self.state["watched"] if w["name"] == name and w["found"]]

    def components(self, entry):
        """Every component of a watched entry (one of watched()), each with all of its fields."""
        return self._components.get((entry["name"], entry["path"]), [])

    def close(self):
        self.process.stdin.close()
        return self.process.wait(timeout=30)


def play_running_course(binary, data_dir, seconds=60.0):
    game = Game(binary, ["--level", "2", "--data-dir", data_dir, "--seed", "1"])
    game.send(watch=["player", "tag:Barrier", "winnerPanel", "losePanel", "tapToStartBtn"], fields="changed")
    game.send(tap="tapToStartBtn")
    width, height = game.state["screen"]
    jumped = set()
    last = None
    heading = None
    result = None
    while game.state["time"] < seconds:
        panels = {w["name"]: w["active"] for w in game.watched("winnerPanel") + game.watched("losePanel")}
        if panels.get("winnerPanel"):
            result = "won"
            break
        if panels.get("losePanel"):
            result = "lost"
            break
        control = {}
        dogs = game.watched("player")
        # The dog's own flag says when the run has begun; it is in a line only when it changes.
        started = any(c["type"] == "DogEightClick" and c["fields"].get("isGameStart")
                      for dog in dogs for c in game.components(dog))
        if started:
            dog = dogs[0]["position"]
            if last is not None:
                dx, dz = dog[0] - last[0], dog[2] - last[2]
                length = math.hypot(dx, dz)
                if length > 1e-4:
                    heading = (dx / length, dz / length)
            last = dog
            if heading is not None:
                for barrier in game.watched("tag:Barrier"):
                    if barrier["path"] in jumped:
                        continue
                    b = barrier["position"]
                    ahead = (b[0] - dog[0]) * heading[0] + (b[2] - dog[2]) * heading[1]
                    if 0 < ahead <= JUMP_SHORT_BY:
                        control["tap"] = [width * 0.5, height * 0.4]
                        jumped.add(barrier["path"])
                        break
        game.send(**control)
    game.close()
    return result, game.state["time"], len(jumped)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=os.path.join(os.path.dirname(__file__), "..", "build", "dogwork"))
    parser.add_argument("--data-dir", default=None)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="dogwork-control-") as fresh:
        result, time, jumps = play_running_course(args.binary, args.data_dir or fresh)
    print(f"running course: {result or 'no result'} at {time:.2f} s of game time after {jumps} jumps")
    return 0 if result == "won" else 1


if __name__ == "__main__":
    sys.exit(main())
