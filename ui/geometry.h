// The board's place in the window, derived from the client area, and the
// piece drawings as offsets in hundredths of the square size. Plain
// arithmetic, so that it can be checked without a window.
#pragma once

struct BoardGeometry {
    int boardSize;    // B: 70 % of the shorter side, a multiple of 16
    int squareSize;   // S = B / 8
    int frameSize;    // F = B + S
    int frameLeft;    // FL
    int frameTop;     // FT
    int boardLeft;    // BL = FL + S / 2
    int boardTop;     // BT = FT + S / 2
};

BoardGeometry computeGeometry(int width, int height);

// The move text box beside the board: as high as the frame and level with
// it, 80 pixels right of the eighth column. It never covers the frame, and
// in a narrow window it moves left and narrows to stay inside the client
// area as far as the frame allows.
struct TextBoxPlace {
    int left;
    int top;
    int width;
    int height;
};
TextBoxPlace moveTextPlace(const BoardGeometry& g, int clientWidth);

// Screen columns run 0..7 left to right, rows 0..7 bottom to top; the
// set-up palette sits in columns 9 and 10.
inline int squareLeft(const BoardGeometry& g, int column) {
    return g.boardLeft + column * g.squareSize;
}
inline int squareTop(const BoardGeometry& g, int row) {
    return g.boardTop + (7 - row) * g.squareSize;
}
// Column and row under a client point; points left of or above the board
// give negative numbers.
void pointToColumnRow(const BoardGeometry& g, int x, int y, int& column, int& row);
// The board square at a column and row (flip-aware), or -1 off the board.
int columnRowToSquare(int column, int row, bool flip);
void squareToColumnRow(int square, bool flip, int& column, int& row);

// One drawing primitive of a piece. Points are offsets from the square's
// horizontal centre (x) and its top (y) in hundredths of the square size;
// a rectangle or an ellipse uses the first two points as corners.
enum ShapeKind { SHAPE_POLYGON, SHAPE_POLYLINE, SHAPE_LINE, SHAPE_RECTANGLE, SHAPE_ELLIPSE };
struct ShapePoint {
    int x;
    int y;
};
struct Shape {
    ShapeKind kind;
    int count;
    const ShapePoint* points;
    bool blackOnly;   // the black rook's inner lines
};
struct PieceDrawing {
    int count;
    const Shape* shapes;
};
// The drawing of a piece code (colour bit ignored): the first type bit set,
// tried in the order pawn, rook, bishop, knight, queen, king.
const PieceDrawing* pieceDrawing(int code);
// An offset in hundredths of the square size, in pixels (truncated).
inline int scaledOffset(int hundredths, int squareSize) { return hundredths * squareSize / 100; }
