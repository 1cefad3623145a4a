#pragma once

#include <QString>
#include <QStringList>

#include <com/sun/star/sheet/XSpreadsheet.hpp>

#include <gtest/gtest.h>

#include "support/test_office.h"

namespace lyr::test {

// What a run of three readings saving the number, the value and the judgement leaves in a new
// workbook, whose active cell is A1: numbers 1 to 3 in A, a value each in B, a judgement each
// in C, nothing below. The window and lyrlog write the same rows.
inline void ExpectThreeRowsFromA1(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet) {
    const char* numbers[] = {"A1", "A2", "A3"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(CellText(sheet, numbers[i]), QString::number(i + 1));
    for (const char* judge : {"C1", "C2", "C3"})
        EXPECT_TRUE(QStringList({"IN", "HI", "LO"}).contains(CellText(sheet, judge))) << judge;
    EXPECT_FALSE(CellText(sheet, "B3").isEmpty());
    EXPECT_EQ(CellText(sheet, "A4"), "");
}

}  // namespace lyr::test
