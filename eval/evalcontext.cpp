/*
 * Allocates the pawn hash of an evaluation context from table memory and hands it back there
 * through the matching release.
 */
#include "eval/evalcontext.h"

#include <new>

#include "platform/platform.h"

namespace {

constexpr size_t PAWN_HASH_BYTES = sizeof(PawnHashEntry) * PAWN_HASH_SIZE;

PawnHashEntry* zeroedPawnHash() {
    void* memory = tableMemory(PAWN_HASH_BYTES);
    // Turns a failed allocation into bad_alloc, so a constructed context never holds a null table.
    if (!memory) throw std::bad_alloc();
    return static_cast<PawnHashEntry*>(memory);
}

}  // namespace

void PawnHashRelease::operator()(PawnHashEntry* entries) const { releaseTableMemory(entries, PAWN_HASH_BYTES); }

EvalContext::EvalContext() : pawnHash(zeroedPawnHash()) {}
