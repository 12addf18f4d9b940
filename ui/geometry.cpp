/*
 * Turns the client area's size into the board's pixel layout, places the move text box beside the
 * frame, converts between client points, screen columns and rows, and board squares, and holds
 * each piece's drawing as a list of primitives. The BoardGeometry from computeGeometry feeds
 * moveTextPlace, pointToColumnRow and the header's squareLeft and squareTop, so all of them must
 * use one result computed from the same client size. Column and row pairs link pixels and squares,
 * and flipping happens only when converting them to or from a square. The piece tables are static,
 * so the pointers that pieceDrawing returns stay valid for the whole run.
 */
#include "ui/geometry.h"

#include "engine/position.h"

// The board takes this share (in tenths) of the shorter side of the client
// area, rounded down so that eight squares divide it and S/2 is whole.
constexpr int BOARD_TENTHS = 7;
// Rounding the board down to a multiple of 16 makes B/8 even, so S/2 is whole. For an 800x600
// client: shorter side 600, 7*600/10 = 420, 420/16 = 26, 26*16 = 416, so S = 52 and F = 468.
constexpr int BOARD_ROUNDING = 16;
// The frame is moved left of the centre to leave room for the move text.
constexpr int FRAME_LEFT_SHIFT = 40;

BoardGeometry computeGeometry(int width, int height) {
    BoardGeometry g;
    int shorter = width < height ? width : height;
    if (shorter < 0) shorter = 0;
    // Multiplying by 7 before dividing by 10 avoids losing a tenth to truncation. A negative side
    // is clamped to 0 first, which makes every size 0.
    g.boardSize = BOARD_TENTHS * shorter / 10 / BOARD_ROUNDING * BOARD_ROUNDING;
    g.squareSize = g.boardSize / 8;
    g.frameSize = g.boardSize + g.squareSize;
    // F = B + S leaves half a square of frame around each side of the board. For 800x600: FL =
    // (800-468)/2 - 40 = 126, FT = (600-468)/2 = 66, BL = 126+26 = 152, BT = 66+26 = 92. In a
    // window narrower than the frame, FL is negative.
    g.frameLeft = (width - g.frameSize) / 2 - FRAME_LEFT_SHIFT;
    g.frameTop = (height - g.frameSize) / 2;
    g.boardLeft = g.frameLeft + g.squareSize / 2;
    g.boardTop = g.frameTop + g.squareSize / 2;
    return g;
}

// The move text starts this far right of the eighth column; with squares
// larger than that it would cover the frame's right edge, so it keeps at
// least a small gap from the frame, and as much from the window's edge.
constexpr int MOVE_TEXT_GAP = 80;
constexpr int MOVE_TEXT_MARGIN = 8;
constexpr int MOVE_TEXT_WIDTH = 200;
// Narrower than this the box would show hardly a move; it is then cut off
// by the window's edge instead.
constexpr int MOVE_TEXT_MIN_WIDTH = 80;

TextBoxPlace moveTextPlace(const BoardGeometry& g, int clientWidth) {
    TextBoxPlace place;
    // The cap to the window's edge is applied before the floor at the frame, so the frame wins
    // when the two conflict. With the 800x600 geometry: left = 126+416+80 = 622, the window's edge
    // allows 800-8-200 = 592, the frame needs 126+468+8 = 602, so left is 602 and the width is
    // 800-8-602 = 190.
    int left = g.frameLeft + 8 * g.squareSize + MOVE_TEXT_GAP;
    int fitting = clientWidth - MOVE_TEXT_MARGIN - MOVE_TEXT_WIDTH;
    if (left > fitting) left = fitting;
    int leastLeft = g.frameLeft + g.frameSize + MOVE_TEXT_MARGIN;
    if (left < leastLeft) left = leastLeft;
    int width = clientWidth - MOVE_TEXT_MARGIN - left;
    if (width > MOVE_TEXT_WIDTH) width = MOVE_TEXT_WIDTH;
    // Raising a narrow width to 80 can push the box past the client's right edge, so its right
    // part is cut off.
    if (width < MOVE_TEXT_MIN_WIDTH) width = MOVE_TEXT_MIN_WIDTH;
    place.left = left;
    place.top = g.frameTop;
    place.width = width;
    place.height = g.frameSize;
    return place;
}

// C++ integer division truncates toward zero; this rounds toward minus infinity instead, so points
// just left of or above the board give -1 rather than 0. Example: -10 by 52 gives q = 0 with a
// nonzero remainder and differing signs, hence -1.
static int floorDivide(int a, int b) {
    int q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// A square size of 0 (a tiny client area) would divide by zero, so both outputs become -1. Rows
// are inverted because y grows downward while rows count from the bottom: y - BT = 10 with S = 52
// gives row 7. Results above 7 are kept, as the palette's columns 9 and 10 need them.
void pointToColumnRow(const BoardGeometry& g, int x, int y, int& column, int& row) {
    if (g.squareSize <= 0) {
        column = row = -1;
        return;
    }
    column = floorDivide(x - g.boardLeft, g.squareSize);
    row = 7 - floorDivide(y - g.boardTop, g.squareSize);
}

// Squares are numbered rank*8+file, 0 to 63. Flipping mirrors both axes: column 2, row 0 gives 2
// unflipped, and file 5, rank 7, that is 61, flipped.
int columnRowToSquare(int column, int row, bool flip) {
    if (column < 0 || column > 7 || row < 0 || row > 7) return -1;
    int file = flip ? 7 - column : column;
    int rank = flip ? 7 - row : row;
    return rank * 8 + file;
}

// The inverse of columnRowToSquare: the file is the low three bits and the rank the bits above.
// The square is not range-checked.
void squareToColumnRow(int square, bool flip, int& column, int& row) {
    column = flip ? 7 - (square & 7) : square & 7;
    row = flip ? 7 - (square >> 3) : square >> 3;
}

// The pieces, drawn in the order of their primitives.
static const ShapePoint pawnOutline[] = {{-25, 85}, {25, 85}, {23, 73}, {6, 60}, {15, 52},
                                         {15, 42},  {8, 35},  {9, 25},  {0, 21}, {-9, 25},
                                         {-8, 35},  {-15, 42}, {-15, 52}, {-6, 60}, {-23, 73}};
// Each count is written by hand and must equal its point array's length. Primitives are drawn in
// table order, so later ones paint over earlier ones.
static const Shape pawnShapes[] = {{SHAPE_POLYGON, 15, pawnOutline, false}};

static const ShapePoint knightOutline[] = {
    {-24, 85}, {35, 85},  {34, 65},  {27, 45},  {15, 29},  {-2, 18},  {-6, 10},
    {-8, 18},  {-11, 23}, {-11, 18}, {-17, 11}, {-16, 23}, {-21, 32}, {-27, 42},
    {-28, 47}, {-34, 57}, {-34, 62}, {-27, 66}, {-22, 65}, {-19, 60}, {-9, 55},
    {-4, 49},  {-2, 42},  {-3, 50},  {-9, 60},  {-17, 70}, {-22, 78}};
static const ShapePoint knightNostril[] = {{-31, 59}, {-29, 55}};
static const ShapePoint knightEye[] = {{-16, 33}, {-14, 29}};
static const ShapePoint knightMouth[] = {{-27, 66}, {-25, 61}};
static const ShapePoint knightMane[] = {{33, 85}, {32, 66}, {25, 46}, {14, 31}, {-3, 20}};
static const Shape knightShapes[] = {{SHAPE_POLYGON, 27, knightOutline, false},
                                     {SHAPE_LINE, 2, knightNostril, false},
                                     {SHAPE_LINE, 2, knightEye, false},
                                     {SHAPE_LINE, 2, knightMouth, false},
                                     {SHAPE_POLYLINE, 5, knightMane, false}};

static const ShapePoint bishopBase[] = {{-35, 85}, {-5, 85}, {0, 78},  {5, 85},  {35, 85}, {35, 78},
                                        {5, 78},   {2, 76},  {-2, 76}, {-5, 78}, {-35, 78}};
static const ShapePoint bishopCollar[] = {{-15, 68}, {15, 76}};
static const ShapePoint bishopBody[] = {{-13, 70}, {-5, 68}, {5, 68},   {13, 70},  {20, 60},
                                        {25, 50},  {25, 40}, {20, 30},  {0, 15},   {-20, 30},
                                        {-25, 40}, {-25, 50}, {-20, 60}};
static const ShapePoint bishopKnob[] = {{-5, 5}, {5, 15}};
static const ShapePoint bishopSlitDown[] = {{0, 55}, {0, 30}};
static const ShapePoint bishopSlitAcross[] = {{-13, 42}, {13, 42}};
// The ellipse entries give two corner points of their bounding box, not a centre and radii.
static const Shape bishopShapes[] = {{SHAPE_POLYGON, 11, bishopBase, false},
                                     {SHAPE_ELLIPSE, 2, bishopCollar, false},
                                     {SHAPE_POLYGON, 13, bishopBody, false},
                                     {SHAPE_ELLIPSE, 2, bishopKnob, false},
                                     {SHAPE_LINE, 2, bishopSlitDown, false},
                                     {SHAPE_LINE, 2, bishopSlitAcross, false}};

static const ShapePoint rookFoot[] = {{-35, 77}, {35, 86}};
static const ShapePoint rookBase[] = {{-28, 70}, {28, 78}};
static const ShapePoint rookBody[] = {{-25, 33}, {25, 71}};
static const ShapePoint rookNeck[] = {{-28, 25}, {28, 34}};
static const ShapePoint rookBattlements[] = {{30, 26},  {30, 15},  {18, 15},  {18, 20},
                                             {6, 20},   {6, 15},   {-6, 15},  {-6, 20},
                                             {-18, 20}, {-18, 15}, {-30, 15}, {-30, 26}};
static const ShapePoint rookLine1[] = {{-28, 25}, {30, 25}};
static const ShapePoint rookLine2[] = {{-25, 33}, {25, 33}};
static const ShapePoint rookLine3[] = {{-25, 70}, {25, 70}};
static const ShapePoint rookLine4[] = {{-30, 77}, {30, 77}};
// Only the four inner lines are marked blackOnly. The rectangles and the battlement polygon are
// drawn for both colours.
static const Shape rookShapes[] = {{SHAPE_RECTANGLE, 2, rookFoot, false},
                                   {SHAPE_RECTANGLE, 2, rookBase, false},
                                   {SHAPE_RECTANGLE, 2, rookBody, false},
                                   {SHAPE_RECTANGLE, 2, rookNeck, false},
                                   {SHAPE_POLYGON, 12, rookBattlements, false},
                                   {SHAPE_LINE, 2, rookLine1, true},
                                   {SHAPE_LINE, 2, rookLine2, true},
                                   {SHAPE_LINE, 2, rookLine3, true},
                                   {SHAPE_LINE, 2, rookLine4, true}};

static const ShapePoint queenRing1[] = {{-30, 60}, {30, 78}};
static const ShapePoint queenRing2[] = {{-30, 69}, {30, 85}};
static const ShapePoint queenSpike1[] = {{-30, 64}, {-18, 62}, {-36, 25}};
static const ShapePoint queenSpike2[] = {{-18, 62}, {-7, 60}, {-19, 17}};
static const ShapePoint queenSpike3[] = {{-7, 60}, {7, 60}, {0, 14}};
static const ShapePoint queenSpike4[] = {{7, 60}, {18, 62}, {19, 17}};
static const ShapePoint queenSpike5[] = {{18, 62}, {30, 64}, {36, 25}};
static const ShapePoint queenBall1[] = {{-40, 21}, {-32, 29}};
static const ShapePoint queenBall2[] = {{-23, 13}, {-15, 21}};
static const ShapePoint queenBall3[] = {{-4, 10}, {4, 18}};
static const ShapePoint queenBall4[] = {{15, 13}, {23, 21}};
static const ShapePoint queenBall5[] = {{32, 21}, {40, 29}};
// Each spike is a three-point polygon. The rings and balls are ellipses given by two corners.
static const Shape queenShapes[] = {
    {SHAPE_ELLIPSE, 2, queenRing1, false},  {SHAPE_ELLIPSE, 2, queenRing2, false},
    {SHAPE_POLYGON, 3, queenSpike1, false}, {SHAPE_POLYGON, 3, queenSpike2, false},
    {SHAPE_POLYGON, 3, queenSpike3, false}, {SHAPE_POLYGON, 3, queenSpike4, false},
    {SHAPE_POLYGON, 3, queenSpike5, false}, {SHAPE_ELLIPSE, 2, queenBall1, false},
    {SHAPE_ELLIPSE, 2, queenBall2, false},  {SHAPE_ELLIPSE, 2, queenBall3, false},
    {SHAPE_ELLIPSE, 2, queenBall4, false},  {SHAPE_ELLIPSE, 2, queenBall5, false}};

static const ShapePoint kingCrown[] = {{-30, 65}, {-38, 45}, {-35, 32}, {-20, 30},
                                       {-5, 38},  {0, 53},   {5, 38},   {20, 30},
                                       {35, 32},  {38, 45},  {25, 65}};
static const ShapePoint kingRing1[] = {{-30, 60}, {30, 78}};
static const ShapePoint kingRing2[] = {{-30, 69}, {30, 85}};
static const ShapePoint kingCentre[] = {{0, 53}, {5, 38}, {5, 30}, {0, 22}, {-5, 30}, {-5, 38}};
static const ShapePoint kingCrossUp[] = {{0, 22}, {0, 7}};
static const ShapePoint kingCrossAcross[] = {{-7, 13}, {7, 13}};
static const Shape kingShapes[] = {{SHAPE_POLYGON, 11, kingCrown, false},
                                   {SHAPE_ELLIPSE, 2, kingRing1, false},
                                   {SHAPE_ELLIPSE, 2, kingRing2, false},
                                   {SHAPE_POLYGON, 6, kingCentre, false},
                                   {SHAPE_LINE, 2, kingCrossUp, false},
                                   {SHAPE_LINE, 2, kingCrossAcross, false}};

// The count comes from the array's size, so adding or removing a primitive updates the drawing
// without editing a number. The #undef keeps the macro local to these six lines.
#define DRAWING(shapes) {(int)(sizeof shapes / sizeof shapes[0]), shapes}
static const PieceDrawing pawnDrawing = DRAWING(pawnShapes);
static const PieceDrawing knightDrawing = DRAWING(knightShapes);
static const PieceDrawing bishopDrawing = DRAWING(bishopShapes);
static const PieceDrawing rookDrawing = DRAWING(rookShapes);
static const PieceDrawing queenDrawing = DRAWING(queenShapes);
static const PieceDrawing kingDrawing = DRAWING(kingShapes);
#undef DRAWING

// The type bits are tested in a fixed order and the first one set wins. Other bits are not tested.
// A code with none of the six bits, such as an empty square, gives nullptr, which callers have to
// check.
const PieceDrawing* pieceDrawing(int code) {
    if (code & PAWN) return &pawnDrawing;
    if (code & ROOK) return &rookDrawing;
    if (code & BISHOP) return &bishopDrawing;
    if (code & KNIGHT) return &knightDrawing;
    if (code & QUEEN) return &queenDrawing;
    if (code & KING) return &kingDrawing;
    return nullptr;
}
