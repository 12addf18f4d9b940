#!/usr/bin/env node
// Keeps the score of a game played in Brixa's window with the rules of an
// independent move generator (the chess.js library).
//
//   game_referee.js MODULES STATE start FEN   the game starts from FEN
//   game_referee.js MODULES STATE pick SEED   a random legal move for the side
//                                             to move ("e2e4", "a7a8q")
//   game_referee.js MODULES STATE seen FEN    FEN was read after that move:
//       prints "unchanged" (the move was not made), "mine" (made, no reply
//       yet) or "reply MOVE" (made and answered); exits 1 when FEN follows
//       from no legal move
//   game_referee.js MODULES STATE end         the picked move ended the game
//                                             and joins the record
//   game_referee.js MODULES STATE status      "checkmate", "stalemate",
//       "repetition", "fifty", "material" or "going" for the last position
'use strict';
const fs = require('fs');
const path = require('path');

const [modules, statePath, command, argument] = process.argv.slice(2);
const { Chess } = require(path.join(path.resolve(modules), 'chess.js'));

// Placement, side, castling and the two counters; the en-passant field is
// left out, as writers differ on whether a square nobody can take on counts.
function same(a, b) {
    const x = a.split(' '), y = b.split(' ');
    return x.slice(0, 3).join(' ') === y.slice(0, 3).join(' ') &&
           x.slice(4, 6).join(' ') === y.slice(4, 6).join(' ');
}
const repetitionKey = (fen) => fen.split(' ').slice(0, 3).join(' ');
const uci = (m) => m.from + m.to + (m.promotion || '');
function after(fen, m) {
    const game = new Chess(fen);
    game.move({ from: m.from, to: m.to, promotion: m.promotion });
    return game.fen();
}
// A small deterministic generator, so that a seed gives the same game.
function seededIndex(seed, n) {
    let h = 2166136261;
    for (const c of seed) h = Math.imul(h ^ c.charCodeAt(0), 16777619) >>> 0;
    return h % n;
}

let state;
if (command === 'start') {
    new Chess(argument);
    state = { fens: [argument], mine: null };
} else {
    state = JSON.parse(fs.readFileSync(statePath, 'utf8'));
}
const fens = state.fens;
const last = fens[fens.length - 1];
const position = new Chess(last);
let code = 0;

if (command === 'pick') {
    const moves = position.moves({ verbose: true });
    const plain = moves.filter((m) => !m.promotion);
    const pool = plain.length ? plain : moves;
    const m = pool[seededIndex(argument + last, pool.length)];
    state.mine = { from: m.from, to: m.to, promotion: m.promotion };
    console.log(uci(m));
} else if (command === 'seen') {
    if (same(argument, last)) {
        console.log('unchanged');
    } else if (!state.mine) {
        console.log(`illegal: ${argument} after no move of the user in ${last}`);
        code = 1;
    } else {
        const mine = after(last, state.mine);
        if (same(argument, mine)) {
            console.log('mine');
        } else {
            const reply = new Chess(mine).moves({ verbose: true }).find((r) => same(argument, after(mine, r)));
            if (reply) {
                fens.push(mine, after(mine, reply));
                state.mine = null;
                console.log('reply ' + uci(reply));
            } else {
                console.log(`illegal: ${argument} follows from no legal move after ${uci(state.mine)} in ${last}`);
                code = 1;
            }
        }
    }
} else if (command === 'status') {
    const key = repetitionKey(last);
    const halfmoves = Number(last.split(' ')[4]);
    if (position.moves().length === 0) console.log(position.inCheck() ? 'checkmate' : 'stalemate');
    else if (fens.filter((f) => repetitionKey(f) === key).length >= 3) console.log('repetition');
    else if (halfmoves >= 100) console.log('fifty');
    else if (position.isInsufficientMaterial()) console.log('material');
    else console.log('going');
} else if (command === 'end') {
    // The user's move itself ended the game: it joins the record.
    fens.push(after(last, state.mine));
    state.mine = null;
}
if (code === 0) fs.writeFileSync(statePath, JSON.stringify(state));
process.exit(code);
