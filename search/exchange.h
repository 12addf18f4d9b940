// The static exchange evaluation: the material a side can expect from a
// series of captures on one square, judged from the attackers of both sides
// including the sliders that stand behind them.
#pragma once
#include "engine/position.h"

// One attacker in an exchange: its square and its piece value.
struct ExchangeEntry {
    int square;
    int value;
};

// The best gain for the side about to capture when a piece of value v
// stands on the target: A holds that side's attackers, B the other side's,
// each used from its end. Either side may stop capturing.
int swapOff(int v, const ExchangeEntry* a, int aCount, const ExchangeEntry* b, int bCount);

// Expected material gain of the side to move from the capture (or quiet
// move) from -> to. Only what stands on the target counts as taken, so an
// en-passant capture is valued like a move to an empty square; the move
// scores still place it among the even captures.
int staticExchange(const Position& p, int from, int to);

// What the side to move gains by starting an exchange on the square; 0 when
// it holds nothing of the opponent's or the side to move cannot take it.
int captureGainOnSquare(const Position& p, int square);
