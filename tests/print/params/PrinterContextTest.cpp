// The printer context of a printer chosen from the account's list.
#include "print/params/PrinterContext.h"

#include <gtest/gtest.h>

// selectedPrinterContext copies the record's type, name, materials, build sizes and margins and
// marks the context selected, so halfPlateSize halves the build area, 300 by 200 giving 150 by
// 100, with the margins of 59 and 50 leaving it unchanged.
TEST(PrinterContext, TheSelectedRecordFillsIt)
{
    s_printer_info printer;
    printer.PrinterName = "Shop 1";
    printer.PrinterType = "LX-300";
    printer.MaterialList = {"PLA", "ABS"};
    printer.buildX = 300;
    printer.buildY = 200;
    printer.buildZ = 150;
    printer.marginX = 59;
    printer.marginY = 50;
    const print::PrinterContext context = print::selectedPrinterContext(printer);
    EXPECT_EQ(context.typeCode, "LX-300");
    EXPECT_EQ(context.name, "Shop 1");
    EXPECT_EQ(context.materialCodes, (std::vector<std::string>{"PLA", "ABS"}));
    EXPECT_EQ(context.volumeX, 300);
    EXPECT_EQ(context.volumeY, 200);
    EXPECT_EQ(context.volumeZ, 150);
    EXPECT_EQ(context.marginX, 59);
    EXPECT_EQ(context.marginY, 50);
    EXPECT_TRUE(context.selected);
    EXPECT_FLOAT_EQ(print::halfPlateSize(context).x, 150.0f);
    EXPECT_FLOAT_EQ(print::halfPlateSize(context).y, 100.0f);
}
