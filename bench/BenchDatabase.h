#pragma once

// The record database the facade and file benchmarks measure: records of ten fields of 20 to 60 bytes (a user, a
// password, an address, six words-and-number fields and a modification date), spread over a few categories and
// types, some with labels of their own or an attachment. About 460 bytes per record on disk.

#include "support/DatabaseImageBuilder.h"

#include <string>
#include <string_view>

namespace bench {

inline constexpr int kBenchCategories = 6;
inline constexpr int kBenchTypes = 9;

// The first field of record `record` out of `records`: "user<n>@mail.example.org", n running over 0..records-1 in
// a scrambled order, so that a sort by it moves records. No other string of the database holds the text "user"
// followed by a digit.
std::string benchFirstField(int record, int records);

// How many of the `records` records a search for `text` (a lower-case word starting with "user") matches.
int benchRecordsMatching(int records, std::string_view text);

// The records are dealt out over `types` types in turn.
dbimage::Image benchImage(int records, int types = kBenchTypes);

// Writes the database of `records` records to `path`; with a password, protected the way the application protects
// a file. The program ends when that fails.
void writeBenchDatabase(
    const std::string& path, int records, const std::string& password = std::string(), int types = kBenchTypes);

// The first `records` records of the bench database, each in a category and a type of its own ("Own category <n>",
// "Own type <n>"), unprotected; without records, the database holds those categories and types alone.
void writeBenchOwnNamesDatabase(const std::string& path, int records, bool withRecords);

// The same records with every second one a web login (type "0000000000000012") whose third field is its password,
// and one web login in ten sharing its password with the web login before it.
dbimage::Image benchWebLoginImage(int records);
inline constexpr int kBenchRepeatEvery = 10;
// Writes that database, unprotected.
void writeBenchWebLoginDatabase(const std::string& path, int records);

} // namespace bench
