#include "eval/evalcontext.h"

EvalContext::EvalContext() : pawnHash(new PawnHashEntry[PAWN_HASH_SIZE]()) {}
