/*
 * Derives, at compile time, each side's piece counts from the class names and a sorted material
 * index, so a probe turns the pieces on the board into a class number with one binary search.
 * classPieceCountOf parses a name. makeMaterialIndex packs each class's counts twice, once for
 * each colour holding the stronger side, drops repeated keys and sorts the rest. classOfMaterial
 * searches that index with a key built the same way. A static_assert checks at compile time that
 * no two classes share material.
 */
#include "egtb/tbclasses.h"

#include <cstring>

// The position counts are those of the index functions of tbindex.cpp: the
// counts test recomputes every one of them.
constexpr TablebaseClass tablebaseClasses[TB_CLASS_COUNT + 1] = {
    {0, 0, "", {0, 0}},
    {1, 0, "kpk", {81664u, 84012u}},
    {2, 0, "knk", {26282u, 28644u}},
    {3, 0, "kbk", {27243u, 28644u}},
    {4, 0, "krk", {27030u, 28644u}},
    {5, 0, "kqk", {25629u, 28644u}},
    {6, 0, "kpkp", {3863492u, 3863492u}},
    {7, 0, "knkp", {4931904u, 4981504u}},
    {8, 1, "knkn", {1603202u, 1603202u}},
    {9, 0, "kbkp", {5112000u, 4981504u}},
    {10, 0, "kbkn", {1661823u, 1603202u}},
    {11, 1, "kbkb", {1661823u, 1661823u}},
    {12, 0, "krkp", {5072736u, 4981504u}},
    {13, 0, "krkn", {1649196u, 1603202u}},
    {14, 0, "krkb", {1649196u, 1661823u}},
    {15, 1, "krkr", {1649196u, 1649196u}},
    {16, 0, "kqkp", {4810080u, 4981504u}},
    {17, 0, "kqkn", {1563735u, 1603202u}},
    {18, 0, "kqkb", {1563735u, 1661823u}},
    {19, 0, "kqkr", {1563735u, 1649196u}},
    {20, 1, "kqkq", {1563735u, 1563735u}},
    {21, 0, "kppk", {1806671u, 1912372u}},
    {22, 0, "knpk", {4931904u, 5374656u}},
    {23, 0, "knnk", {735304u, 873642u}},
    {24, 0, "kbpk", {5112000u, 5374656u}},
    {25, 0, "kbnk", {1661823u, 1747284u}},
    {26, 0, "kbbk", {789885u, 873642u}},
    {27, 0, "krpk", {5072736u, 5374656u}},
    {28, 0, "krnk", {1649196u, 1747284u}},
    {29, 0, "krbk", {1649196u, 1747284u}},
    {30, 0, "krrk", {777300u, 873642u}},
    {31, 0, "kqpk", {4810080u, 5374656u}},
    {32, 0, "kqnk", {1563735u, 1747284u}},
    {33, 0, "kqbk", {1563735u, 1747284u}},
    {34, 0, "kqrk", {1563361u, 1747284u}},
    {35, 0, "kqqk", {698739u, 873642u}},
    {36, 0, "kppkp", {84269928u, 89441847u}},
    {37, 0, "kppkn", {108400260u, 115899744u}},
    {38, 0, "kppkb", {108400260u, 120132000u}},
    {39, 0, "kppkr", {108400260u, 119209296u}},
    {40, 0, "kppkq", {108400260u, 113036880u}},
    {41, 0, "knpkp", {233316528u, 235647728u}},
    {42, 0, "knpkn", {295914240u, 300846144u}},
    {43, 0, "knpkb", {295914240u, 311832000u}},
    {44, 0, "knpkr", {295914240u, 309442752u}},
    {45, 0, "knpkq", {295914240u, 293420736u}},
    {46, 0, "knnkp", {137991648u, 149445120u}},
    {47, 0, "knnkn", {44118240u, 48096060u}},
    {48, 0, "knnkb", {44118240u, 49854690u}},
    {49, 0, "knnkr", {44118240u, 49475880u}},
    {50, 0, "knnkq", {44118240u, 46912050u}},
    {51, 0, "kbpkp", {241781040u, 235647728u}},
    {52, 0, "kbpkn", {306720000u, 300846144u}},
    {53, 0, "kbpkb", {306720000u, 311832000u}},
    {54, 0, "kbpkr", {306720000u, 309442752u}},
    {55, 0, "kbpkq", {306720000u, 293420736u}},
    {56, 0, "kbnkp", {311832000u, 298890240u}},
    {57, 0, "kbnkn", {99709380u, 96192120u}},
    {58, 0, "kbnkb", {99709380u, 99709380u}},
    {59, 0, "kbnkr", {99709380u, 98951760u}},
    {60, 0, "kbnkq", {99709380u, 93824100u}},
    {61, 0, "kbbkp", {148223520u, 149445120u}},
    {62, 0, "kbbkn", {47393100u, 48096060u}},
    {63, 0, "kbbkb", {47393100u, 49854690u}},
    {64, 0, "kbbkr", {47393100u, 49475880u}},
    {65, 0, "kbbkq", {47393100u, 46912050u}},
    {66, 0, "krpkp", {239940141u, 235647728u}},
    {67, 0, "krpkn", {304369920u, 300846144u}},
    {68, 0, "krpkb", {304369920u, 311832000u}},
    {69, 0, "krpkr", {304369920u, 309442752u}},
    {70, 0, "krpkq", {304369920u, 293420736u}},
    {71, 0, "krnkp", {309442752u, 298890240u}},
    {72, 0, "krnkn", {98951760u, 96192120u}},
    {73, 0, "krnkb", {98951760u, 99709380u}},
    {74, 0, "krnkr", {98951760u, 98951760u}},
    {75, 0, "krnkq", {98951760u, 93824100u}},
    {76, 0, "krbkp", {309442752u, 298890240u}},
    {77, 0, "krbkn", {98951760u, 96192120u}},
    {78, 0, "krbkb", {98951760u, 99709380u}},
    {79, 0, "krbkr", {98951760u, 98951760u}},
    {80, 0, "krbkq", {98951760u, 93824100u}},
    {81, 0, "krrkp", {145901232u, 149445120u}},
    {82, 0, "krrkn", {46658340u, 48096060u}},
    {83, 0, "krrkb", {46658340u, 49854690u}},
    {84, 0, "krrkr", {46658340u, 49475880u}},
    {85, 0, "krrkq", {46658340u, 46912050u}},
    {86, 0, "kqpkp", {227595309u, 235647728u}},
    {87, 0, "kqpkn", {288610560u, 300846144u}},
    {88, 0, "kqpkb", {288610560u, 311832000u}},
    {89, 0, "kqpkr", {288610560u, 309442752u}},
    {90, 0, "kqpkq", {288610560u, 293420736u}},
    {91, 0, "kqnkp", {293420736u, 298890240u}},
    {92, 0, "kqnkn", {93824100u, 96192120u}},
    {93, 0, "kqnkb", {93824100u, 99709380u}},
    {94, 0, "kqnkr", {93824100u, 98951760u}},
    {95, 0, "kqnkq", {93824100u, 93824100u}},
    {96, 0, "kqbkp", {293420736u, 298890240u}},
    {97, 0, "kqbkn", {93824100u, 96192120u}},
    {98, 0, "kqbkb", {93824100u, 99709380u}},
    {99, 0, "kqbkr", {93824100u, 98951760u}},
    {100, 0, "kqbkq", {93824100u, 93824100u}},
    {101, 0, "kqrkp", {293414736u, 298890240u}},
    {102, 0, "kqrkn", {93824040u, 96192120u}},
    {103, 0, "kqrkb", {93824040u, 99709380u}},
    {104, 0, "kqrkr", {93824040u, 98951760u}},
    {105, 0, "kqrkq", {93824040u, 93824100u}},
    {106, 0, "kqqkp", {131170128u, 149445120u}},
    {107, 0, "kqqkn", {41944320u, 48096060u}},
    {108, 0, "kqqkb", {41944320u, 49854690u}},
    {109, 0, "kqqkr", {41944320u, 49475880u}},
    {110, 0, "kqqkq", {41944320u, 46912050u}},
    {111, 0, "kpppk", {26061704u, 28388716u}},
    {112, 0, "knppk", {115899743u, 126304416u}},
    {113, 0, "knnpk", {137991648u, 163927008u}},
    {114, 0, "knnnk", {13486227u, 17472840u}},
    {115, 0, "kbppk", {120131999u, 126304416u}},
    {116, 0, "kbnpk", {311832000u, 327854016u}},
    {117, 0, "kbnnk", {49854690u, 52418520u}},
    {118, 0, "kbbpk", {148223520u, 163927008u}},
    {119, 0, "kbbnk", {47393100u, 52418520u}},
    {120, 0, "kbbbk", {15010230u, 17472840u}},
    {121, 0, "krppk", {119209295u, 126304416u}},
    {122, 0, "krnpk", {309442752u, 327854016u}},
    {123, 0, "krnnk", {49475880u, 52418520u}},
    {124, 0, "krbpk", {309442752u, 327854016u}},
    {125, 0, "krbnk", {98951760u, 104837040u}},
    {126, 0, "krbbk", {49475880u, 52418520u}},
    {127, 0, "krrpk", {145901232u, 163927008u}},
    {128, 0, "krrnk", {46658340u, 52418520u}},
    {129, 0, "krrbk", {46658340u, 52418520u}},
    {130, 0, "krrrk", {14644690u, 17472840u}},
    {131, 0, "kqppk", {113036879u, 126304416u}},
    {132, 0, "kqnpk", {293420736u, 327854016u}},
    {133, 0, "kqnnk", {46912050u, 52418520u}},
    {134, 0, "kqbpk", {293420736u, 327854016u}},
    {135, 0, "kqbnk", {93824100u, 104837040u}},
    {136, 0, "kqbbk", {46912050u, 52418520u}},
    {137, 0, "kqrpk", {293414736u, 327854016u}},
    {138, 0, "kqrnk", {93824040u, 104837040u}},
    {139, 0, "kqrbk", {93824040u, 104837040u}},
    {140, 0, "kqrrk", {46900618u, 52418520u}},
    {141, 0, "kqqpk", {131170128u, 163927008u}},
    {142, 0, "kqqnk", {41944320u, 52418520u}},
    {143, 0, "kqqbk", {41944320u, 52418520u}},
    {144, 0, "kqqrk", {41924332u, 52418520u}},
    {145, 0, "kqqqk", {12479974u, 17472840u}},
    {146, 1, "knnknn", {1301488080u, 1301488080u}},
    {147, 0, "kbnknn", {2941426710u, 2602976160u}},
    {148, 0, "kbbknn", {1398096450u, 1301488080u}},
    {149, 0, "kbbkbn", {2796192900u, 2941426710u}},
    {150, 1, "kbbkbb", {1398096450u, 1398096450u}},
    {151, 1, "krnknn", {2919076920u, 2602976160u}},
    {152, 1, "krnkbb", {2919076920u, 2796192900u}},
    {153, 1, "krbknn", {2919076920u, 2602976160u}},
    {154, 0, "krbkbb", {2919076920u, 2796192900u}},
    {155, 0, "krrknn", {1376421030u, 1301488080u}},
    {156, 0, "krrkbn", {2752842060u, 2941426710u}},
    {157, 0, "krrkbb", {1376421030u, 1398096450u}},
    {158, 0, "krrkrn", {2752842060u, 2919076920u}},
    {159, 1, "krrkrr", {1376421030u, 1376421030u}},
    {160, 0, "kqnknn", {2767810950u, 2602976160u}},
    {161, 0, "kqnkbb", {2767810950u, 2796192900u}},
    {162, 1, "kqnkrr", {2767810950u, 2752842060u}},
    {163, 0, "kqbknn", {2767810950u, 2602976160u}},
    {164, 0, "kqbkbb", {2767810950u, 2796192900u}},
    {165, 0, "kqbkrr", {2767810950u, 2752842060u}},
    {166, 0, "kqrknn", {2767809180u, 2602976160u}},
    {167, 0, "kqrkbb", {2767809180u, 2796192900u}},
    {168, 0, "kqrkrr", {2767809180u, 2752842060u}},
    {169, 0, "kqqknn", {1237357440u, 1301488080u}},
    {170, 0, "kqqkbn", {2474714880u, 2941426710u}},
    {171, 0, "kqqkbb", {1237357440u, 1398096450u}},
    {172, 0, "kqqkrn", {2474714880u, 2919076920u}},
    {173, 0, "kqqkrb", {2474714880u, 2919076920u}},
    {174, 0, "kqqkrr", {1237357440u, 1376421030u}},
    {175, 0, "kqqkqn", {2474714880u, 2767810950u}},
    {176, 0, "kqqkqb", {2474714880u, 2767810950u}},
    {177, 0, "kqqkqr", {2474714880u, 2767809180u}},
    {178, 1, "kqqkqq", {1237357440u, 1237357440u}},
};

namespace {

// Returns the first occurrence of letter or the terminating NUL, so a letter of 0 yields the end
// of the string.
constexpr const char* findLetter(const char* text, char letter) {
    while (*text && *text != letter) text++;
    return text;
}

// Splits the name at its second k: side 0 takes the letters between the two kings and side 1 those
// after the second. For krkp (class 12), weaker points at index 2, so side 0 scans r and side 1
// scans p; classPieceCountOf(12, 0, TB_ROOK) is 1 and classPieceCountOf(12, 1, TB_ROOK) is 0.
constexpr int classPieceCountOf(int classNumber, int side, int type) {
    // Ordered as the TB_PAWN..TB_QUEEN enumerators, so type indexes its letter.
    constexpr char letters[] = "pnbrq";
    const char* name = tablebaseClasses[classNumber].name;
    // Starts after the first k so the search finds the weaker side's king.
    const char* weaker = findLetter(name + 1, 'k');
    const char* from = side == 0 ? name + 1 : weaker + 1;
    const char* to = side == 0 ? weaker : findLetter(weaker, 0);
    int count = 0;
    for (const char* c = from; c < to; c++)
        if (*c == letters[type]) count++;
    return count;
}

// Material packed two bits per count, White's five types first.
constexpr uint32_t packMaterial(const int counts[2 * TB_PIECE_TYPES]) {
    // Each count is a base-4 digit, so the ten counts fill 20 bits and a count above 3 would carry
    // into its neighbour. White's rook against Black's pawn gives the digits 0001010000 and the
    // key 4352.
    uint32_t k = 0;
    for (int i = 0; i < 2 * TB_PIECE_TYPES; i++) k = k * 4 + (uint32_t)counts[i];
    return k;
}

// A packed key and its class, negated when Black holds the stronger side's pieces.
struct MaterialClass {
    uint32_t material;
    int classNumber;
};

// Every class with either side as the stronger one, sorted by material; a
// class with the same material on both sides is there once, with White as
// the stronger side.
struct MaterialIndex {
    // At most two entries per class; count says how many are filled.
    MaterialClass entries[2 * TB_CLASS_COUNT];
    int count;
};

constexpr MaterialIndex makeMaterialIndex() {
    MaterialIndex index{};
    // Each class is entered under both colour assignments; the stronger side's counts go to
    // whichever colour holds it.
    for (int n = 1; n <= TB_CLASS_COUNT; n++)
        for (int strongerColour = 0; strongerColour < 2; strongerColour++) {
            // Indexed colour * TB_PIECE_TYPES + type, White first, the layout classOfMaterial
            // receives.
            int counts[2 * TB_PIECE_TYPES] = {};
            for (int colour = 0; colour < 2; colour++)
                for (int type = 0; type < TB_PIECE_TYPES; type++)
                    counts[colour * TB_PIECE_TYPES + type] =
                        classPieceCountOf(n, colour == strongerColour ? 0 : 1, type);
            // White-stronger entries keep n and Black-stronger ones get -n, the sign
            // classOfMaterial hands back.
            const MaterialClass entry = {packMaterial(counts), strongerColour == 0 ? n : -n};
            bool known = false;
            // The linear scan makes the build quadratic but runs only during compilation;
            // whichever entry reaches a key first keeps it.
            for (int i = 0; i < index.count; i++) known |= index.entries[i].material == entry.material;
            if (!known) index.entries[index.count++] = entry;
        }
    // Insertion sort, ascending by key and usable in a constant expression; the binary search in
    // classOfMaterial needs this order.
    for (int i = 1; i < index.count; i++)
        for (int j = i; j > 0 && index.entries[j - 1].material > index.entries[j].material; j--) {
            const MaterialClass swap = index.entries[j];
            index.entries[j] = index.entries[j - 1];
            index.entries[j - 1] = swap;
        }
    return index;
}

// Built during compilation, so probing needs no start-up work.
constexpr MaterialIndex materialIndex = makeMaterialIndex();

// Decides symmetry from the piece letters of both sides, not from the flags.
constexpr int symmetricClasses() {
    int count = 0;
    for (int n = 1; n <= TB_CLASS_COUNT; n++) {
        bool same = true;
        for (int type = 0; type < TB_PIECE_TYPES; type++)
            same &= classPieceCountOf(n, 0, type) == classPieceCountOf(n, 1, type);
        count += same;
    }
    return count;
}

// Only the mirror of a symmetric class has the same material as another
// entry.
static_assert(materialIndex.count == 2 * TB_CLASS_COUNT - symmetricClasses(), "two classes hold the same material");

}  // namespace

// Expects classNumber in 1..TB_CLASS_COUNT; the count is computed from the name on each call.
int classPieceCount(int classNumber, int side, int type) { return classPieceCountOf(classNumber, side, type); }

// Lower-bound binary search: low ends at the first key not below material. For White with a pawn
// against Black's rook, the digits are 1000000010, the key is 262148, and the answer is -12 (krkp
// with Black stronger). Bare kings give key 0, which no class has, so the result is 0.
int classOfMaterial(const int counts[2 * TB_PIECE_TYPES]) {
    const uint32_t material = packMaterial(counts);
    int low = 0, high = materialIndex.count;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (materialIndex.entries[middle].material < material) low = middle + 1;
        else high = middle;
    }
    // low equals count when material exceeds every key, hence the bounds check before the
    // comparison.
    return low < materialIndex.count && materialIndex.entries[low].material == material
               ? materialIndex.entries[low].classNumber
               : 0;
}

int classPieces(int classNumber) {
    // Counts every letter of the name, both kings included: krkp gives 4.
    return (int)strlen(tablebaseClasses[classNumber].name);
}
