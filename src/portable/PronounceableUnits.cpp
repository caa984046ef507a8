#include "portable/PronounceableUnits.h"

const PronounceableUnit kUnitRules[kUnitCount] = {
    {"a", kUnitVowel},
    {"b", kUnitNoSpecialRule},
    {"c", kUnitNoSpecialRule},
    {"d", kUnitNoSpecialRule},
    {"e", kUnitNoFinalSplit | kUnitVowel},
    {"f", kUnitNoSpecialRule},
    {"g", kUnitNoSpecialRule},
    {"h", kUnitNoSpecialRule},
    {"i", kUnitVowel},
    {"j", kUnitNoSpecialRule},
    {"k", kUnitNoSpecialRule},
    {"l", kUnitNoSpecialRule},
    {"m", kUnitNoSpecialRule},
    {"n", kUnitNoSpecialRule},
    {"o", kUnitVowel},
    {"p", kUnitNoSpecialRule},
    {"r", kUnitNoSpecialRule},
    {"s", kUnitNoSpecialRule},
    {"t", kUnitNoSpecialRule},
    {"u", kUnitVowel},
    {"v", kUnitNoSpecialRule},
    {"w", kUnitNoSpecialRule},
    {"x", kUnitNotBeginSyllable},
    {"y", kUnitAlternateVowel | kUnitVowel},
    {"z", kUnitNoSpecialRule},
    {"ch", kUnitNoSpecialRule},
    {"gh", kUnitNoSpecialRule},
    {"ph", kUnitNoSpecialRule},
    {"rh", kUnitNoSpecialRule},
    {"sh", kUnitNoSpecialRule},
    {"th", kUnitNoSpecialRule},
    {"wh", kUnitNoSpecialRule},
    {"qu", kUnitNoSpecialRule},
    {"ck", kUnitNoSpecialRule},
};

namespace {

// Short names for the combinations that occur, so the table below stays readable.
constexpr std::uint8_t AC = kDigramAnyCombination;
constexpr std::uint8_t IP = kDigramIllegalPair;
constexpr std::uint8_t NB = kDigramNotBegin;
constexpr std::uint8_t NE = kDigramNotEnd;
constexpr std::uint8_t BK = kDigramBreak;
constexpr std::uint8_t SX = kDigramSuffix;
constexpr std::uint8_t NBN = kDigramNotBegin | kDigramBreak | kDigramNotEnd;
constexpr std::uint8_t NBNE = kDigramNotBegin | kDigramBreak | kDigramNotEnd | kDigramEnd;
constexpr std::uint8_t NBP = kDigramNotBegin | kDigramPrefix;
constexpr std::uint8_t NBE = kDigramNotBegin | kDigramEnd;
constexpr std::uint8_t NBK = kDigramNotBegin | kDigramBreak;
constexpr std::uint8_t NN = kDigramNotBegin | kDigramNotEnd;
constexpr std::uint8_t NSN = kDigramNotBegin | kDigramSuffix | kDigramNotEnd;
constexpr std::uint8_t NPN = kDigramNotBegin | kDigramPrefix | kDigramNotEnd;
constexpr std::uint8_t BKN = kDigramBreak | kDigramNotEnd;
constexpr std::uint8_t BSN = kDigramBegin | kDigramSuffix | kDigramNotEnd;
constexpr std::uint8_t BE = kDigramBegin | kDigramEnd;
constexpr std::uint8_t BN = kDigramBegin | kDigramNotEnd;
constexpr std::uint8_t SN = kDigramSuffix | kDigramNotEnd;
constexpr std::uint8_t PSN = kDigramPrefix | kDigramSuffix | kDigramNotEnd;

} // namespace

// clang-format off
const std::uint8_t kDigramRules[kUnitCount][kUnitCount] = {
    //       a    b    c    d    e    f    g    h    i    j    k    l    m    n    o    p    r
    //       s    t    u    v    w    x    y    z    ch   gh   ph   rh   sh   th   wh   qu   ck
    /* a  */ {IP,  AC,  AC,  AC,  IP,  AC,  AC,  NBN, AC,  AC,  AC,  AC,  AC,  AC,  IP,  AC,  AC,
             AC,  AC,  AC,  AC,  AC,  AC,  AC,  AC,  AC,  IP,  AC,  IP,  AC,  AC,  IP,  BKN, AC},
    /* b  */ {AC,  NBN, NBN, NBN, AC,  NBN, NBN, NBN, AC,  NBN, NBN, BSN, NBN, NBN, AC,  NBN, BE,
             NB,  NBN, AC,  NBN, NBN, IP,  AC,  NBN, NBN, IP,  NBN, IP,  NBN, NBN, IP,  NBN, IP},
    /* c  */ {AC,  NBN, NBN, NBN, AC,  NBN, NBN, IP,  AC,  NBN, NBN, SN,  NBN, NBN, AC,  NBN, NE,
             NBE, NBP, AC,  NBN, NBN, IP,  AC,  NBN, IP,  IP,  NBN, IP,  NBN, NBN, IP,  NSN, IP},
    /* d  */ {AC,  NBN, NBN, NB,  AC,  NBN, NBN, NBN, AC,  NBN, NBN, NBN, NBN, NBN, AC,  NBN, BN,
             NBE, NBN, AC,  NBN, NBN, IP,  AC,  NBN, NBN, NBN, NBN, IP,  NN,  NBP, IP,  NBN, IP},
    /* e  */ {AC,  AC,  AC,  AC,  AC,  AC,  AC,  NBN, NE,  AC,  AC,  AC,  AC,  AC,  BK,  AC,  AC,
             AC,  AC,  AC,  AC,  AC,  AC,  AC,  AC,  AC,  NBN, AC,  IP,  AC,  AC,  IP,  BKN, AC},
    /* f  */ {AC,  NBN, NBN, NBN, AC,  NB,  NBN, NBN, AC,  NBN, NBN, BSN, NBN, NBN, AC,  NBN, BN,
             NB,  NB,  AC,  NBN, NBN, IP,  NB,  NBN, NBN, NBN, NBN, IP,  NBN, NBN, IP,  NBN, IP},
    /* g  */ {AC,  NBN, NBN, NBN, AC,  NBN, NB,  IP,  AC,  NBN, IP,  BSN, NBN, NBN, AC,  NBN, BN,
             NBE, NBN, AC,  NBN, NBN, IP,  NB,  NBN, NBN, IP,  NBN, IP,  NB,  NBN, IP,  NBN, IP},
    /* h  */ {AC,  NBN, NBN, NBN, AC,  NBN, NBN, IP,  AC,  NBN, NBN, NBN, NBN, NBN, AC,  NBN, NBN,
             NBN, NBN, AC,  NBN, NBN, IP,  AC,  NBN, NBN, NBN, NBN, IP,  NBN, NBN, IP,  NBN, IP},
    /* i  */ {NE,  AC,  AC,  AC,  NE,  AC,  AC,  NBN, IP,  AC,  AC,  AC,  AC,  AC,  BK,  AC,  NE,
             AC,  AC,  NBN, AC,  NBN, AC,  NBN, AC,  AC,  NE,  AC,  IP,  AC,  AC,  IP,  BKN, AC},
    /* j  */ {AC,  NBN, NBN, NBN, AC,  NBN, IP,  NBN, AC,  IP,  NBN, NBN, NBN, NBN, AC,  NBN, NBN,
             NBN, NBN, AC,  NBN, NBN, IP,  NB,  NBN, NBN, NBN, NBN, IP,  NBN, NBN, IP,  NBN, IP},
    /* k  */ {AC,  NBN, NBN, NBN, AC,  NBN, NBN, NBN, AC,  NBN, NBN, SN,  NBN, BSN, AC,  NBN, SN,
             NBE, NBN, AC,  NBN, NBN, IP,  NB,  NBN, NBN, NBN, NBP, IP,  NB,  NBN, IP,  NBN, IP},
    /* l  */ {AC,  NBP, NBN, NBP, AC,  NBP, NBP, NBN, AC,  NBP, NBP, NBP, NBP, NBN, AC,  NBP, NBN,
             NB,  NBP, AC,  NBP, NBN, IP,  AC,  NBN, NBP, NBN, NBP, IP,  NBN, NBP, IP,  NBN, IP},
    /* m  */ {AC,  NBN, NBN, NBN, AC,  NBN, NBN, NBN, AC,  NBN, NBN, NBN, NB,  NBN, AC,  NB,  NBN,
             NB,  NB,  AC,  NBN, NBN, IP,  AC,  NBN, NBP, NBN, NB,  IP,  NB,  NB,  IP,  NBN, IP},
    /* n  */ {AC,  NBN, NBN, NB,  AC,  NBN, NBP, NBN, AC,  NBN, NBP, NBN, NBN, NB,  AC,  NBN, NBN,
             NB,  NB,  AC,  NBN, NBN, IP,  NB,  NBN, NBP, NBN, NBP, IP,  NB,  NB,  IP,  NBN, NBP},
    /* o  */ {AC,  AC,  AC,  AC,  IP,  AC,  AC,  NBN, AC,  AC,  AC,  AC,  AC,  AC,  AC,  AC,  AC,
             AC,  AC,  AC,  AC,  AC,  AC,  AC,  AC,  AC,  NB,  AC,  IP,  AC,  AC,  IP,  BKN, AC},
    /* p  */ {AC,  NBN, NBN, NBN, AC,  NBN, NBN, NBN, AC,  NBN, NBN, SN,  NBN, NBN, AC,  NBP, NE,
             NBE, NBE, NBE, NBN, NBN, IP,  AC,  NBN, NBN, NBN, NBN, IP,  NBN, NBN, IP,  NBN, IP},
    /* r  */ {AC,  NBP, NBP, NBP, AC,  NBP, NBP, NBN, AC,  NBP, NBP, NBP, NBP, NBP, AC,  NBP, NBP,
             NBP, NBP, AC,  NBP, NBN, IP,  AC,  NBP, NBP, NBN, NBP, IP,  NBP, NBP, IP,  NPN, NBP},
    /* s  */ {AC,  NBN, NE,  NBN, AC,  NBN, NBN, IP,  AC,  NBN, AC,  BSN, SN,  PSN, AC,  AC,  NBN,
             NBP, AC,  AC,  NBN, BSN, IP,  AC,  NBN, BSN, NBN, NBN, IP,  NBN, NBN, IP,  SN,  NB},
    /* t  */ {AC,  NBN, NBN, NBN, AC,  NBN, NBN, IP,  AC,  NBN, NBN, NBN, NBN, NBN, AC,  NBN, NE,
             NBE, NBP, AC,  NBN, BSN, IP,  AC,  NBN, NB,  NBN, NBE, IP,  NBE, NBN, IP,  NBN, IP},
    /* u  */ {NBN, AC,  AC,  AC,  NB,  AC,  AC,  NBN, NBN, AC,  AC,  AC,  AC,  AC,  NBK, AC,  AC,
             AC,  AC,  IP,  AC,  NBN, AC,  NBN, AC,  AC,  NBP, AC,  IP,  AC,  AC,  IP,  BKN, AC},
    /* v  */ {AC,  NBN, NBN, NBN, AC,  NBN, NBN, NBN, AC,  NBN, NBN, NBN, NBN, NBN, AC,  NBN, NBN,
             NBN, NBN, AC,  NBN, NBN, IP,  NB,  NBN, NBN, NBN, NBN, IP,  NBN, NBN, IP,  NBN, IP},
    /* w  */ {AC,  NBN, NBN, NBNE,AC,  NBN, NBN, IP,  AC,  NBN, NBN, NBN, NBN, NBN, AC,  NBN, BSN,
             NBE, NBN, AC,  NBN, NBN, IP,  AC,  NBN, NBN, NBN, NBN, IP,  NB,  NBN, IP,  NBN, IP},
    /* x  */ {NB,  NBN, NBN, NBN, NB,  NBN, NBN, NBN, NB,  NBN, NBN, NBN, NBN, NBN, NB,  NBN, NBN,
             NBN, NBN, NB,  NBN, NBN, IP,  NB,  NBN, NBN, NBN, NBN, IP,  NBN, NBN, IP,  NBN, IP},
    /* y  */ {AC,  NB,  NN,  NB,  AC,  NN,  NB,  NBN, BN,  NN,  NB,  NN,  NB,  NB,  AC,  NB,  NBN,
             NB,  NB,  AC,  NN,  NBN, NB,  IP,  NB,  NBN, NBN, NN,  IP,  NBN, NB,  IP,  NBN, IP},
    /* z  */ {AC,  NBN, NBN, NBN, AC,  NBN, NBN, NBN, AC,  NBN, NBN, NBN, NBN, NBN, AC,  NBN, NN,
             NBN, NB,  AC,  NBN, SN,  IP,  AC,  NB,  NBN, NBN, NBN, IP,  NBN, NBN, IP,  NBN, IP},
    /* ch */ {AC,  NBN, NBN, NBN, AC,  NBN, NBN, NBN, AC,  NBN, NBN, NBN, NBN, NBN, AC,  NBN, NE,
             NBN, NBN, AC,  NBN, NN,  IP,  AC,  NBN, IP,  NBN, NBN, IP,  NBN, NBN, IP,  NBN, IP},
    /* gh */ {AC,  NBN, NBN, NBN, AC,  NBN, NBN, NBN, BN,  NBN, NBN, NBN, NBN, NBN, BN,  NBN, NN,
             NBP, NBP, AC,  NBN, NBN, IP,  NB,  NBN, NBN, IP,  NBN, IP,  NBP, NBP, IP,  NBN, IP},
    /* ph */ {AC,  NBN, NBN, NBN, AC,  NBN, NBN, NBN, AC,  NBN, NBN, BSN, NBN, NBN, AC,  NBN, NE,
             NB,  NB,  AC,  NN,  NN,  IP,  NB,  NBN, NBN, NBN, IP,  IP,  NBN, NBN, IP,  NBN, IP},
    /* rh */ {BN,  IP,  IP,  IP,  BN,  IP,  IP,  IP,  BN,  IP,  IP,  IP,  IP,  IP,  BN,  IP,  IP,
             IP,  IP,  BN,  IP,  IP,  IP,  BN,  IP,  IP,  IP,  IP,  IP,  IP,  IP,  IP,  IP,  IP},
    /* sh */ {AC,  NBN, NBN, NBN, AC,  NBN, NBN, IP,  AC,  NBN, NB,  BSN, BSN, BSN, AC,  NB,  BSN,
             NBN, SX,  AC,  NBN, SN,  IP,  AC,  NBN, NBN, NBN, NBN, IP,  IP,  NBN, IP,  NBN, IP},
    /* th */ {AC,  NBN, NBN, NBN, AC,  NBN, NBN, NBN, AC,  NBN, NBN, NBN, NBN, NBN, AC,  NBN, NE,
             NBE, NBN, AC,  NBN, SN,  IP,  AC,  NBN, NBN, NBN, NBN, IP,  NBN, IP,  IP,  NBN, IP},
    /* wh */ {BN,  IP,  IP,  IP,  BN,  IP,  IP,  IP,  BN,  IP,  IP,  IP,  IP,  IP,  BN,  IP,  IP,
             IP,  IP,  IP,  IP,  IP,  IP,  BN,  IP,  IP,  IP,  IP,  IP,  IP,  IP,  IP,  IP,  IP},
    /* qu */ {AC,  IP,  IP,  IP,  AC,  IP,  IP,  IP,  AC,  IP,  IP,  IP,  IP,  IP,  AC,  IP,  IP,
             IP,  IP,  IP,  IP,  IP,  IP,  IP,  IP,  IP,  IP,  IP,  IP,  IP,  IP,  IP,  IP,  IP},
    /* ck */ {NBN, NBN, NBN, NBN, NBN, NBN, NBN, NBN, NBN, NBN, NBN, NBN, NBN, NBN, NBN, NBN, NBN,
             NB,  NBN, NBN, NBN, NBN, IP,  NB,  NBN, NBN, NBN, NBN, IP,  NBN, NBN, IP,  NBN, IP},
};
// clang-format on
