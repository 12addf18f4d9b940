// The evaluation graph of an annotated game as an SVG picture: the score
// from White's side after each move, against the move number.
#pragma once
#include <string>
#include <vector>

// Scores beyond five pawns either way are drawn at the edge.
constexpr int GRAPH_SCORE_LIMIT = 500;

struct GraphPoint {
    int ply;        // half-moves from the game's first move, from 0
    int score;      // centipawns from White's side
    bool book;      // an opening book move: no score of its own
    bool blunder;   // the move lost a pawn or more against the engine's choice
};

// The SVG text: one point (a circle of class "move") per move, the
// blunders drawn larger in red with class "move blunder".
std::string evaluationGraphSvg(const std::string& title, int firstMoveNumber, bool blackFirst,
                               const std::vector<GraphPoint>& points);
