#pragma once

// Figures that no user can type but that a hand-made or damaged data file holds and the open
// takes: their sums pass what a Single holds (to infinity, or to no number at all where
// infinities meet), or stand far past what a Long holds. Each is a statement run on the closed
// file as the engine's sqlite3 tool would run it, before the file is opened again; and the shapes
// of analysis they are tried on.

#include "support/analysis_builder.h"

#include <QString>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace testsupport {

struct HugeFigureCase {
    const char* name;
    const char* sql;
};

// The Target outcome of the first alternative.
#define TOLMAR_FIRST_TARGET "ChildIndex = 1 AND ParentKey = (SELECT MIN(ItemKey) FROM Items WHERE ParentKey = 26)"

inline constexpr HugeFigureCase kHugeFigures[] = {
    {"an outcome's fire size of 1e36", "UPDATE Outcomes SET FireSize = 1e36 WHERE " TOLMAR_FIRST_TARGET},
    {"every potential loss 3.4e38, and certain", "UPDATE ValuesAtRisk SET PotentialLoss = 3.4e38, Probability = 100"},
    {"every fire size 3.4e38", "UPDATE Outcomes SET FireSize = 3.4e38"},
    {"daily costs of 3.4e38 over 2,147,483,647 days",
     "UPDATE Outcomes SET CostSource = 4, DailyContainCost = 3.4e38, DailyControlCost = 3.4e38, ContainTime = 1, "
     "ControlTime = 2147483647"},
    {"losses and gains of 3.4e38 an acre", "UPDATE NVCPerAcre SET FIL1 = 3.4e38, FIL2 = -3.4e38, FIL3 = 3.4e38"},
    {"fire sizes and costs in the billions",
     "UPDATE Outcomes SET FireSize = 4e9, AdjustedCost = 999999999999, DailyContainCost = 999999999999, "
     "DailyControlCost = 999999999999"},
    {"ratings of 3.4e38", "UPDATE Scores SET Value = 3.4e38"},
    {"ratings of -3.4e38", "UPDATE Scores SET Value = -3.4e38"},
};

#undef TOLMAR_FIRST_TARGET

// The shapes of analysis they are tried on: 1 to 12 alternatives, with and without objectives,
// safety issues, FMUs and Fallbacks. A shape's change is run on the built file first.
struct AnalysisShape {
    const char* name;
    AnalysisSize size;
    const char* change;   // nullptr for none
};

// Every Fallback hidden, as a user hides one.
#define TOLMAR_NO_FALLBACKS "UPDATE Outcomes SET Success = -1 WHERE ChildIndex = 2 AND ParentKey <> 0"

inline constexpr AnalysisShape kAnalysisShapes[] = {
    {"OneAlternativeAlone", {1, 0, 0, 0, 0, 0}, TOLMAR_NO_FALLBACKS},
    {"TwoWithFMUsAndNoObjectives", {2, 2, 3, 0, 2, 4}, nullptr},
    {"FourAsTheSmallAnalysis", kSmallAnalysis, nullptr},
    {"SixEachWithAFallbackAndNoSafetyIssues", {6, 3, 5, 6, 0, 12, false, true}, nullptr},
    {"TwelveWithoutFMUsOrFallbacks", {12, 0, 8, 8, 3, 24}, TOLMAR_NO_FALLBACKS},
};

#undef TOLMAR_NO_FALLBACKS

// Runs the statements on a closed data file through the engine's own library.
inline void WriteByHand(const QString& file, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

} // namespace testsupport
