// Writes the fixture of the SAN differential check: positions from random
// legal games, each followed by every legal move as the chess.js library
// writes it in SAN, with its from- and to-square and promotion letter.
//
//   node san_fixture.js <node_modules folder> <output file> <games> <seed>
//
// Output lines: "F <fen>" for a position, then "M <san> <from> <to> <promotion or ->"
// for each of its legal moves.
'use strict';
const fs = require('fs');
const path = require('path');

const [modulesDir, outFile, gamesArg, seedArg] = process.argv.slice(2);
const { Chess } = require(path.join(path.resolve(modulesDir), 'chess.js'));

let state = (Number(seedArg) || 1) >>> 0;
function random() {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
}

// Beginnings rich in what the reader must tell apart: several pieces of a
// kind reaching one square, pins, castling both ways, en passant and
// promotions.
const starts = [
    'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1',
    'r3k2r/pppq1ppp/2n1bn2/3pp3/3PP3/2N1BN2/PPPQ1PPP/R3K2R w KQkq - 0 1',
    'r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1',
    '4k3/1P4P1/8/3pP3/8/8/1p4p1/4K3 w - d6 0 1',
    '1k6/8/8/3QQ3/8/3QQ3/8/1K6 w - - 0 1',
    '1k6/8/2N1N3/8/2N1N3/8/8/1K6 w - - 0 1',
    '1k6/8/8/R6R/8/8/8/R2K3R w - - 0 1',
    '1k6/8/2B1B3/8/2B1B3/8/8/1K6 w - - 0 1',
    'q2k3q/8/8/8/8/8/8/Q2K3Q b - - 0 1',
    '3k4/1n3n2/8/8/4q3/8/1N1B1N2/3K4 b - - 0 1',
];

// chess.js numbers its squares 0x88-wise: a8 = 0, h1 = 0x77.
function square(sq) {
    return 'abcdefgh'[sq & 15] + String(8 - (sq >> 4));
}

const games = Number(gamesArg) || 100;
const lines = [];
for (let g = 0; g < games; g++) {
    const chess = new Chess(starts[g % starts.length]);
    for (let ply = 0; ply < 160; ply++) {
        // The verbose move list builds two FENs per move and is slow; the
        // plain SAN list comes from the same internal list in the same order.
        const sans = chess.moves();
        const internal = chess._moves();
        if (sans.length !== internal.length) throw new Error('chess.js move lists differ');
        if (sans.length === 0) break;
        lines.push('F ' + chess.fen());
        sans.forEach((san, i) => {
            const m = internal[i];
            lines.push(`M ${san} ${square(m.from)} ${square(m.to)} ${m.promotion || '-'}`);
        });
        chess.move(sans[Math.floor(random() * sans.length)]);
    }
}
fs.writeFileSync(outFile, lines.join('\n') + '\n');
console.log(`san fixture: ${games} games, ${lines.filter((l) => l[0] === 'F').length} positions`);
