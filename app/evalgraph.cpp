/*
 * Builds an evaluation graph as one SVG string: two background halves, a title, a grid line with a
 * label for each pawn, move numbers, a polyline through the scores and a circle for each move. A
 * point's x comes from its ply, placed in equal slots across the plot width. Its y comes from its
 * score, clamped to plus or minus GRAPH_SCORE_LIMIT around the middle line. Every number reaches
 * the text through the local printf-style format helper.
 */
#include "app/evalgraph.h"

#include <cstdio>

namespace {

// The picture is 720 by 320 pixels. After the margins, the plot area is 656 wide and 248 high.
constexpr int WIDTH = 720;
constexpr int HEIGHT = 320;
constexpr int LEFT = 48;
constexpr int RIGHT = 16;
constexpr int TOP = 36;
constexpr int BOTTOM = 36;
// The grid step in centipawns: with a limit of 500 there are eleven lines, from -5 to +5.
constexpr int PAWN = 100;
// A move number is written under every tenth move.
constexpr int LABEL_EVERY_MOVES = 10;
constexpr double POINT_RADIUS = 2.5;
constexpr double BLUNDER_RADIUS = 5.5;

// Replaces the four characters that XML markup would misread and drops bytes below 0x20, tab and
// newline included. Bytes from 0x80 up survive the unsigned cast, so UTF-8 titles pass through.
std::string escapeXml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default:
                // Control characters are not allowed in XML text.
                if ((unsigned char)c >= 0x20) out += c;
        }
    }
    return out;
}

// Every argument is a double, so each pattern may only use floating conversions such as %.0f;
// integer constants are converted on the way in. snprintf cuts the result at 127 characters, and
// values the pattern does not use are ignored.
std::string format(const char* pattern, double a, double b = 0, double c = 0) {
    char buffer[128];
    snprintf(buffer, sizeof buffer, pattern, a, b, c);
    return buffer;
}

}  // namespace

std::string evaluationGraphSvg(const std::string& title, int firstMoveNumber, bool blackFirst,
                               const std::vector<GraphPoint>& points) {
    const double plotWidth = WIDTH - LEFT - RIGHT;
    const double plotHeight = HEIGHT - TOP - BOTTOM;
    const double middle = TOP + plotHeight / 2;
    // n is at least 1, so xOf never divides by zero when the list is empty.
    const size_t n = points.empty() ? 1 : points.size();
    // Each ply is centred in a slot of plotWidth / n. With 40 points the slot is 16.4 wide, so ply
    // 0 lands at 48 + 8.2 = 56.2.
    auto xOf = [&](int ply) { return LEFT + (ply + 0.5) * plotWidth / (double)n; };
    // After clamping, the mapping is linear: +500 goes to y 36, 0 to the middle at 160 and -500 to
    // 284. For example, 250 gives 160 - 62 = 98.
    auto yOf = [&](int score) {
        if (score > GRAPH_SCORE_LIMIT) score = GRAPH_SCORE_LIMIT;
        if (score < -GRAPH_SCORE_LIMIT) score = -GRAPH_SCORE_LIMIT;
        return middle - score * (plotHeight / 2) / GRAPH_SCORE_LIMIT;
    };

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The svg element is split over two format calls because the helper takes at most three
    // values.
    svg += format("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" viewBox=\"0 0 %.0f ", WIDTH,
                  HEIGHT, WIDTH);
    svg += format("%.0f\" font-family=\"sans-serif\" font-size=\"11\">\n", HEIGHT);
    svg += format("<rect width=\"%.0f\" height=\"%.0f\" fill=\"white\"/>\n", WIDTH, HEIGHT);
    // White's half of the plot light, Black's dark.
    svg += format("<rect x=\"%.0f\" y=\"%.0f\" width=\"%.0f\" ", LEFT, TOP, plotWidth);
    svg += format("height=\"%.1f\" fill=\"#f4f1ea\"/>\n", plotHeight / 2);
    svg += format("<rect x=\"%.0f\" y=\"%.1f\" width=\"%.0f\" ", LEFT, middle, plotWidth);
    svg += format("height=\"%.1f\" fill=\"#d9d4ca\"/>\n", plotHeight / 2);
    svg += "<text x=\"" + std::to_string(LEFT) + "\" y=\"22\" font-size=\"14\">" + escapeXml(title) + "</text>\n";
    // Lines at every pawn, the zero line stronger; the scale on the left.
    for (int pawns = -GRAPH_SCORE_LIMIT / PAWN; pawns <= GRAPH_SCORE_LIMIT / PAWN; pawns++) {
        double y = yOf(pawns * PAWN);
        svg += format("<line x1=\"%.0f\" y1=\"%.1f\" x2=\"%.0f\" ", LEFT, y, WIDTH - RIGHT);
        svg += pawns == 0 ? "y2=\"" + format("%.1f", y) + "\" stroke=\"#555\" stroke-width=\"1\"/>\n"
                          : "y2=\"" + format("%.1f", y) + "\" stroke=\"#bbb\" stroke-width=\"0.5\"/>\n";
        svg += format("<text x=\"%.0f\" y=\"%.1f\" text-anchor=\"end\">", LEFT - 6, y + 4);
        // Only positive labels get a sign written in, so the scale reads "+2", "0", "-2".
        svg += format(pawns > 0 ? "+%.0f</text>\n" : "%.0f</text>\n", pawns);
    }
    // Move numbers under White's moves.
    for (size_t i = 0; i < points.size(); i++) {
        // Adding one when Black moved first makes even plies stand for White's moves. With
        // blackFirst and firstMoveNumber 20, point 0 becomes ply 1 and is skipped, while point 1
        // becomes ply 2 and is numbered 21.
        int ply = points[i].ply + (blackFirst ? 1 : 0);
        if (ply % 2 != 0) continue;
        int number = firstMoveNumber + ply / 2;
        // Only multiples of ten are labelled, plus the first point when it is move 1, so a game
        // from the start shows "1".
        if (number % LABEL_EVERY_MOVES != 0 && !(i == 0 && number == 1)) continue;
        svg += format("<text x=\"%.1f\" y=\"%.0f\" text-anchor=\"middle\">%.0f</text>\n", xOf(points[i].ply),
                      HEIGHT - BOTTOM + 16, number);
    }
    // With no points, the picture holds only the background, the grid and the title.
    if (!points.empty()) {
        svg += "<polyline fill=\"none\" stroke=\"#333\" stroke-width=\"1.5\" points=\"";
        for (const GraphPoint& p : points) svg += format("%.1f,%.1f ", xOf(p.ply), yOf(p.score));
        svg += "\"/>\n";
    }
    for (const GraphPoint& p : points) {
        // A move marked both blunder and book is drawn as a blunder.
        const char* kind = p.blunder ? "move blunder" : p.book ? "move book" : "move";
        const char* fill = p.blunder ? "#d01010" : p.book ? "#8a8a8a" : "#333";
        svg += format("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\" ", xOf(p.ply), yOf(p.score),
                      p.blunder ? BLUNDER_RADIUS : POINT_RADIUS);
        svg += std::string("class=\"") + kind + "\" fill=\"" + fill + "\"/>\n";
    }
    svg += "</svg>\n";
    return svg;
}
