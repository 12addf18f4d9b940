#include <gtest/gtest.h>

#include "engine/position.h"
#include "ui/geometry.h"

TEST(BoardGeometry, FollowsTheShorterSideOfTheClientArea) {
    struct Case {
        int width, height;
        int board, square, frame, frameLeft, frameTop;
    };
    const Case cases[] = {
        {400, 400, 272, 34, 306, 7, 47},
        // The wider side only moves the frame; 7/10 of 1024 rounds down to 704.
        {1280, 1024, 704, 88, 792, 204, 116},
        {1024, 1280, 704, 88, 792, 76, 244},
        // Too small for a square: everything collapses to zero size.
        {20, 20, 0, 0, 0, -30, 10},
    };
    for (const Case& c : cases) {
        BoardGeometry g = computeGeometry(c.width, c.height);
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(g.boardSize, c.board);
        EXPECT_EQ(g.squareSize, c.square);
        EXPECT_EQ(g.frameSize, c.frame);
        EXPECT_EQ(g.frameLeft, c.frameLeft);
        EXPECT_EQ(g.frameTop, c.frameTop);
        EXPECT_EQ(g.boardLeft, c.frameLeft + c.square / 2);
        EXPECT_EQ(g.boardTop, c.frameTop + c.square / 2);
    }
}

TEST(BoardGeometry, PointsMapToSquaresWithAndWithoutFlip) {
    BoardGeometry g = computeGeometry(400, 400);   // BL 24, BT 64, S 34
    struct Case {
        int x, y;
        bool flip;
        int square;
    };
    const Case cases[] = {
        {24, 64 + 7 * 34, false, 0},         // a1, bottom left
        {24 + 33, 64 + 8 * 34 - 1, false, 0},
        {24 + 7 * 34, 64, false, 63},        // h8, top right
        {24, 64, false, 56},                 // a8, top left
        {24, 64, true, 7},                   // flipped: h1 top left
        {24 + 4 * 34 + 5, 64 + 6 * 34 + 5, false, 12},   // e2
        {24 + 4 * 34 + 5, 64 + 6 * 34 + 5, true, 51},    // d7 when flipped
        {23, 64, false, -1},                 // left of the board
        {24, 63, false, -1},                 // above it
        {24 + 8 * 34, 64, false, -1},        // right of it
        {24, 64 + 8 * 34, false, -1},        // below it
    };
    for (const Case& c : cases) {
        int column, row;
        pointToColumnRow(g, c.x, c.y, column, row);
        EXPECT_EQ(columnRowToSquare(column, row, c.flip), c.square) << c.x << "," << c.y;
    }
    // The palette columns lie right of the board.
    int column, row;
    pointToColumnRow(g, 24 + 9 * 34 + 1, 64 + 1 * 34 + 1, column, row);
    EXPECT_EQ(column, 9);
    EXPECT_EQ(row, 6);
}

TEST(BoardGeometry, SquaresAndColumnsRoundTrip) {
    for (int flip = 0; flip < 2; flip++) {
        for (int sq = 0; sq < 64; sq++) {
            int column, row;
            squareToColumnRow(sq, flip, column, row);
            EXPECT_EQ(columnRowToSquare(column, row, flip), sq);
        }
    }
}

TEST(PieceDrawing, TypeBitsPickTheDrawingInTheirOrder) {
    EXPECT_EQ(pieceDrawing(PAWN), pieceDrawing(PAWN | BLACK_BIT));
    EXPECT_EQ(pieceDrawing(KING)->count, 6);
    EXPECT_EQ(pieceDrawing(QUEEN)->count, 12);
    EXPECT_EQ(pieceDrawing(ROOK)->count, 9);
    // Pawn before rook, rook before bishop, bishop before knight.
    EXPECT_EQ(pieceDrawing(PAWN | ROOK), pieceDrawing(PAWN));
    EXPECT_EQ(pieceDrawing(ROOK | BISHOP), pieceDrawing(ROOK));
    EXPECT_EQ(pieceDrawing(BISHOP | KNIGHT), pieceDrawing(BISHOP));
    EXPECT_EQ(pieceDrawing(EMPTY), nullptr);
}

TEST(PieceDrawing, EveryPointStaysInsideItsSquare) {
    static const int codes[] = {PAWN, KNIGHT, BISHOP, ROOK, QUEEN, KING};
    for (int code : codes) {
        const PieceDrawing* d = pieceDrawing(code);
        for (int i = 0; i < d->count; i++) {
            for (int k = 0; k < d->shapes[i].count; k++) {
                const ShapePoint& pt = d->shapes[i].points[k];
                EXPECT_TRUE(pt.x >= -50 && pt.x <= 50 && pt.y >= 0 && pt.y <= 100)
                    << "piece " << code << " shape " << i;
            }
        }
    }
    // Offsets scale with the square and truncate toward zero.
    EXPECT_EQ(scaledOffset(-25, 34), -8);
    EXPECT_EQ(scaledOffset(85, 34), 28);
    EXPECT_EQ(scaledOffset(85, 100), 85);
}

TEST(MoveTextPlace, BesideTheFrameAndInsideTheWindow) {
    struct Case {
        int width, height;
        int left, boxWidth;
    };
    const Case cases[] = {
        // Room enough: 80 pixels right of the eighth column, 200 wide.
        {800, 400, 207 + 8 * 34 + 80, 200},
        // S = 72 leaves exactly the gap; S = 80 would touch the frame.
        {1280, 830, 276 + 8 * 72 + 80, 200},
        {1280, 920, 240 + 720 + 8, 200},
        // S = 88 would put the box 8 pixels over the frame.
        {1280, 1024, 204 + 792 + 8, 200},
        // A narrow window: the box comes closer to the frame and narrows.
        {700, 440, 700 - 8 - 200, 200},
        {560, 440, 69 + 342 + 8, 560 - 8 - 419},
        {480, 440, 29 + 342 + 8, 480 - 8 - 379},
        // Too narrow for a useful box: it keeps its least width and is cut.
        {400, 400, 7 + 306 + 8, 80},
    };
    for (const Case& c : cases) {
        BoardGeometry g = computeGeometry(c.width, c.height);
        TextBoxPlace place = moveTextPlace(g, c.width);
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(place.left, c.left);
        EXPECT_EQ(place.width, c.boxWidth);
        EXPECT_EQ(place.top, g.frameTop);
        EXPECT_EQ(place.height, g.frameSize);
    }
    // Every size from tiny to large keeps the box off the frame.
    for (int side = 0; side <= 2000; side += 7) {
        for (int extra : {0, 150, 300, 600}) {
            BoardGeometry g = computeGeometry(side + extra, side);
            TextBoxPlace place = moveTextPlace(g, side + extra);
            EXPECT_GE(place.left, g.frameLeft + g.frameSize + 8) << side << " + " << extra;
            EXPECT_GE(place.width, 80);
            EXPECT_LE(place.width, 200);
        }
    }
}
