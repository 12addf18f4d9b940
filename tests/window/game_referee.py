#!/usr/bin/env python3
"""Keeps the score of a game played in Brixa's window, with the rules of an
independent move generator (the match runner's Position class).

  game_referee.py MATCH_PY STATE start FEN    the game starts from FEN
  game_referee.py MATCH_PY STATE pick SEED    a random legal move for the
                                              side to move ("e2e4", "a7a8q")
  game_referee.py MATCH_PY STATE seen FEN     FEN was read after that move:
      prints "unchanged" (the move was not made), "mine" (made, no reply
      yet) or "reply MOVE" (made and answered); exits 1 when FEN follows
      from no legal move
  game_referee.py MATCH_PY STATE end          the picked move ended the game
                                              and joins the record
  game_referee.py MATCH_PY STATE status       "checkmate", "stalemate",
      "repetition", "fifty", "material" or "going" for the last position
"""
import importlib.util
import json
import random
import sys


def load_rules(path):
    spec = importlib.util.spec_from_file_location("match", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


# Placement, side, castling and the two counters; the en-passant field is
# left out, as writers differ on whether a square nobody can take on counts.
def same(fen_a, fen_b):
    a, b = fen_a.split(), fen_b.split()
    return a[:3] == b[:3] and a[4:6] == b[4:6]


def main():
    rules = load_rules(sys.argv[1])
    state_path, command = sys.argv[2], sys.argv[3]
    if command == "start":
        state = {"fens": [sys.argv[4]], "mine": None}
        rules.Position.from_fen(sys.argv[4])
    else:
        with open(state_path) as f:
            state = json.load(f)
    fens = state["fens"]
    last = rules.Position.from_fen(fens[-1])

    if command == "pick":
        moves = last.legal_moves()
        rng = random.Random(sys.argv[4] + fens[-1])
        plain = [m for m in moves if not m[2]]
        m = rng.choice(plain or moves)
        state["mine"] = [m[0], m[1], m[2]]
        print(rules.move_uci(m))
    elif command == "seen":
        seen = sys.argv[4]
        if same(seen, fens[-1]):
            print("unchanged")
            return 0
        if state["mine"] is None:
            print("illegal: %s after no move of the user in %s" % (seen, fens[-1]))
            return 1
        mine = tuple(state["mine"])
        after = last.make(mine)
        if same(seen, after.fen()):
            print("mine")
            return 0
        for reply in after.legal_moves():
            answered = after.make(reply)
            if same(seen, answered.fen()):
                fens += [after.fen(), answered.fen()]
                state["mine"] = None
                print("reply " + rules.move_uci(reply))
                break
        else:
            print("illegal: %s follows from no legal move after %s in %s"
                  % (seen, rules.move_uci(mine), fens[-1]))
            return 1
    elif command == "status":
        keys = [rules.Position.from_fen(f).repetition_key() for f in fens]
        if not last.legal_moves():
            print("checkmate" if last.in_check() else "stalemate")
        elif keys.count(keys[-1]) >= 3:
            print("repetition")
        elif last.halfmove >= 100:
            print("fifty")
        elif last.insufficient_material():
            print("material")
        else:
            print("going")
    elif command == "end":
        # The user's move itself ended the game: it joins the record.
        fens.append(last.make(tuple(state["mine"])).fen())
        state["mine"] = None
    with open(state_path, "w") as f:
        json.dump(state, f)
    return 0


if __name__ == "__main__":
    sys.exit(main())
