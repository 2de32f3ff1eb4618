/*
 * Reads CSV texts record by record and checks the rows, the typed field reads and the way failures
 * surface. readCSV passes records to a callback, after an optional filter; a failure in the text,
 * the source or the callback ends the reading and becomes one logged error instead of an
 * exception. CsvReader used directly throws. safeTryGetField throws for a missing column unless a
 * default is given, but returns false for a number text it cannot convert. LogCapture must be in
 * place before readCSV runs, since the log is where a test sees the failure.
 */
#include "utils/tabula_extensions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/testing/support/log_capture.h"

namespace {
using namespace Tabula;
using engine::testing::LogCapture;

// Values are fetched by name in the order of columns, so the result does not depend on the order
// in the header. A column that is missing raises inside the callback, which ends the reading; the
// caller then sees fewer rows and a logged error.
std::vector<std::vector<std::string>> readAll(const std::string& text, const std::vector<std::string>& columns) {
  std::vector<std::vector<std::string>> rows;
  TabulaExtensions::readCSV("table", text, [&](CsvReader& r) {
    std::vector<std::string> row;
    for (const auto& c : columns) {
      std::string v;
      TabulaExtensions::safeTryGetField(r, c, v);
      row.push_back(v);
    }
    rows.push_back(row);
  });
  return rows;
}

TEST(CsvReaderTest, RecordsByColumnName) {
  using Rows = std::vector<std::vector<std::string>>;
  struct Case {
    const char* name;
    std::string text;
    Rows rows;
  };
  // Two quotes inside a quoted field stand for one. A byte-order mark must be removed before the
  // header is split, or the first column would not be found as Id. A line with only a comma is a
  // record of two empty fields, while a blank line is no record at all. A header without records
  // is valid and gives no rows.
  const Case cases[] = {
      {"plain", "Id,Name\n1,Bridge\n2,Gap\n", Rows{{"1", "Bridge"}, {"2", "Gap"}}},
      {"columns in any order", "Name,Id\nBridge,1\n", Rows{{"1", "Bridge"}}},
      {"quoted comma and quote", "Id,Name\n1,\"a, \"\"b\"\"\"\n", Rows{{"1", "a, \"b\""}}},
      {"quoted line break", "Id,Name\n1,\"two\nlines\"\n", Rows{{"1", "two\nlines"}}},
      {"CRLF and no final newline", "Id,Name\r\n1,x\r\n2,y", Rows{{"1", "x"}, {"2", "y"}}},
      {"byte-order mark", "\xEF\xBB\xBFId,Name\n7,z\n", Rows{{"7", "z"}}},
      {"spaces are kept", "Id,Name\n 1 , a b \n", Rows{{" 1 ", " a b "}}},
      {"empty fields", "Id,Name\n,\n", Rows{{"", ""}}},
      {"blank lines skipped", "Id,Name\n\n1,x\n\n", Rows{{"1", "x"}}},
      {"header only", "Id,Name\n", Rows{}},
      {"utf-8 text", "Id,Name\n1,Brücke 桥\n", Rows{{"1", "Brücke 桥"}}},
  };
  for (const auto& c : cases) {
    LogCapture log({.quiet = true});
    EXPECT_EQ(readAll(c.text, {"Id", "Name"}), c.rows) << c.name;
    // Matching rows alone could hide an error raised after the last record was delivered.
    EXPECT_EQ(log.countOfType(engine::LogType::Error), 0) << c.name;
  }
}

TEST(CsvReaderTest, HeaderAndRecordAccess) {
  CsvReader reader("A,B\n1,2\n");
  // The first read takes in the header and moves on to the first record. The header is not
  // counted, so recordNumber is 1 here.
  ASSERT_TRUE(reader.read());
  EXPECT_EQ(reader.headerRecord(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(reader.recordNumber(), 1);
  EXPECT_EQ(reader.getField("B"), "2");
  EXPECT_TRUE(reader.hasColumn("A"));
  EXPECT_FALSE(reader.hasColumn("a"));  // names are case-sensitive
  EXPECT_THROW(reader.getField("C"), engine::KeyNotFoundError);
  EXPECT_FALSE(reader.read());
  // Once read has returned false there is no current record, so even a known column fails, and
  // with a different error than an unknown name.
  EXPECT_THROW(reader.getField("A"), engine::InvalidOperationError);
}

TEST(ReadCsvTest, MissingColumnStopsReadingWithTheReaderError) {
  LogCapture log({.quiet = true});
  int calls = 0;
  TabulaExtensions::readCSV("levels", std::string("Id\n1\n2\n3\n"), [&](CsvReader& r) {
    // Counted before the lookup that throws, so a total of 1 means that the callback was entered
    // once and not again for records 2 and 3.
    ++calls;
    std::string v;
    TabulaExtensions::safeTryGetField(r, "Missing", v);
  });
  EXPECT_EQ(calls, 1);  // no further records after the failure
  ASSERT_EQ(log.countOfType(engine::LogType::Error), 1);
  // rfind with position 0 can match only at the start of the text, which makes this a prefix test.
  EXPECT_EQ(log.lines()[0].text.rfind("Could not load configuration! Reason: KeyNotFoundError: ", 0), 0u)
      << log.lines()[0].text;
  EXPECT_NE(log.lines()[0].text.find("Missing"), std::string::npos);
}

TEST(ReadCsvTest, MalformedTextDeliversEarlierRecordsThenLogs) {
  struct Case {
    const char* name;
    std::string text;
    int recordsDelivered;
  };
  // Records are delivered as they are parsed, so those before the bad spot still arrive. Reading
  // does not resume after it: in the second row "3,b" is well formed but never delivered. A text
  // without even a header is a format error too.
  const Case cases[] = {
      {"unterminated quote", "Id,Name\n1,a\n2,\"open\n", 1},
      {"text after a closing quote", "Id,Name\n1,a\n2,\"x\"y\n3,b\n", 1},
      {"quote inside an unquoted field", "Id,Name\n1,a\"b\n", 0},
      {"empty resource", "", 0},
  };
  for (const auto& c : cases) {
    LogCapture log({.quiet = true});
    int delivered = 0;
    TabulaExtensions::readCSV("broken", c.text, [&](CsvReader&) { ++delivered; });
    EXPECT_EQ(delivered, c.recordsDelivered) << c.name;
    // A fatal assertion, because the next check reads the first log line and needs it to exist.
    ASSERT_EQ(log.countOfType(engine::LogType::Error), 1) << c.name;
    EXPECT_EQ(log.lines()[0].text.rfind("Could not load configuration! Reason: FormatError: ", 0), 0u)
        << log.lines()[0].text;
  }
}

TEST(ReadCsvTest, FilterDecidesAndRunsWithoutCallback) {
  LogCapture log({.quiet = true});
  const std::string text = "Id\n1\n2\n3\n4\n";
  std::vector<int> seen;
  int filterCalls = 0;
  TabulaExtensions::readCSV(
      "t", text,
      [&](CsvReader& r) {
        int v = 0;
        TabulaExtensions::safeTryGetField(r, "Id", v);
        seen.push_back(v);
      },
      [&](CsvReader& r) {
        ++filterCalls;
        int v = 0;
        TabulaExtensions::safeTryGetField(r, "Id", v);
        return v % 2 == 0;
      });
  EXPECT_EQ(seen, (std::vector<int>{2, 4}));
  EXPECT_EQ(filterCalls, 4);
  filterCalls = 0;
  // The empty braces pass no callback. The filter must still see all four records, since callers
  // may use it for its side effects; here it counts and accepts each one.
  TabulaExtensions::readCSV("t", text, {}, [&](CsvReader&) { return ++filterCalls > 0; });
  EXPECT_EQ(filterCalls, 4);
  EXPECT_EQ(log.countOfType(engine::LogType::Error), 0);
}

TEST(ReadCsvTest, FailuresInsideCallbacksAndSources) {
  LogCapture log({.quiet = true});
  int calls = 0;
  TabulaExtensions::readCSV("t", std::string("Id\n1\n2\n"), [&](CsvReader&) {
    ++calls;
    throw engine::InvalidOperationError("boom");
  });
  EXPECT_EQ(calls, 1);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text, "Could not load configuration! Reason: InvalidOperationError: boom");

  log.clear();
  // The source is a function here and fails before there is any text. The message then names the
  // table and differs from the one for errors during reading; calls stays at 1.
  TabulaExtensions::readCSV(
      "LevelTable", []() -> std::string { throw engine::IOError("no such asset"); }, [&](CsvReader&) { ++calls; });
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text, "[TabulaExtensions] Error loading configuration from LevelTable:\nIOError: no such asset");
  EXPECT_EQ(calls, 1);

  log.clear();
  TabulaExtensions::readCSV("LevelTable", []() -> std::string { return "Id\n5\n"; }, [&](CsvReader&) { ++calls; });
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(log.lines().empty());
}

// The number forms ignore surrounding spaces. For float and double a comma can serve as the
// decimal point and a percent sign divides by 100, so "12,5%" becomes 12.5 / 100 = 0.125.
TEST(SafeTryGetFieldTest, TypedForms) {
  CsvReader reader(
      "Int,Bool,Float,Double\n"
      " -12 ,True,\"12,5%\",1e3\n"
      "x,TRUE,1,000.5,abc\n");
  ASSERT_TRUE(reader.read());
  int i = 0;
  EXPECT_TRUE(TabulaExtensions::safeTryGetField(reader, "Int", i));
  EXPECT_EQ(i, -12);
  bool b = false;
  EXPECT_TRUE(TabulaExtensions::safeTryGetField(reader, "Bool", b));
  EXPECT_TRUE(b);
  float f = 0;
  EXPECT_TRUE(TabulaExtensions::safeTryGetField(reader, "Float", f));
  EXPECT_FLOAT_EQ(f, 0.125f);
  double d = 0;
  EXPECT_TRUE(TabulaExtensions::safeTryGetField(reader, "Double", d));
  EXPECT_DOUBLE_EQ(d, 1000.0);
  // With a default, a missing column returns false and stores the default. The same call on an
  // existing column ignores it.
  EXPECT_FALSE(TabulaExtensions::safeTryGetField(reader, "Missing", d, 4.5));
  EXPECT_DOUBLE_EQ(d, 4.5);
  EXPECT_TRUE(TabulaExtensions::safeTryGetField(reader, "Double", d, 4.5));
  EXPECT_DOUBLE_EQ(d, 1000.0);
  EXPECT_THROW(TabulaExtensions::safeTryGetField(reader, "Missing", d), engine::KeyNotFoundError);

  // This record has five fields under four column names, and the surplus field at the end is
  // accepted.
  ASSERT_TRUE(reader.read());  // the unquoted "1,000.5" splits into "1" and "000.5"
  EXPECT_FALSE(TabulaExtensions::safeTryGetField(reader, "Int", i));
  // The return value says that the field was read, not that its content is true: "TRUE" is no
  // accepted spelling, so it reads successfully as false.
  EXPECT_TRUE(TabulaExtensions::safeTryGetField(reader, "Bool", b));
  EXPECT_FALSE(b);  // only the five listed texts count
  EXPECT_TRUE(TabulaExtensions::safeTryGetField(reader, "Float", f));
  EXPECT_FLOAT_EQ(f, 1.0f);
}

TEST(SafeTryGetFieldTest, BoolTextsAndNumberTexts) {
  struct BoolCase {
    const char* text;
    bool value;
  };
  const BoolCase bools[] = {{"1", true},     {"True", true},  {"true", true}, {"Yes", true},  {"yes", true},
                            {"TRUE", false}, {"0", false},    {"", false},    {"y", false},   {" true", false}};
  for (const auto& c : bools) {
    // The quotes keep commas inside one field. They also make the empty text a real record, as an
    // unquoted empty line would be skipped and read would return false.
    CsvReader r(std::string("B\n\"") + c.text + "\"\n");
    ASSERT_TRUE(r.read());
    // Starting from the opposite value makes a read that stores nothing fail the comparison below.
    bool v = !c.value;
    EXPECT_TRUE(TabulaExtensions::safeTryGetField(r, "B", v)) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  struct FloatCase {
    const char* text;
    bool ok;
    double value;
  };
  // A comma and a dot together are refused, since the comma cannot then be the decimal point. A
  // percent sign needs a number before it, and it also works with an exponent: 1e-2 / 100 =
  // 0.0001.
  const FloatCase floats[] = {{"12,5%", true, 0.125}, {"50%", true, 0.5},  {"1,000.5", false, 0}, {"%", false, 0},
                              {"-2,5", true, -2.5},   {" 3.5 ", true, 3.5}, {"1e-2%", true, 0.0001}, {"", false, 0}};
  for (const auto& c : floats) {
    CsvReader r(std::string("F\n\"") + c.text + "\"\n");
    ASSERT_TRUE(r.read());
    double d = -1;
    float f = -1;
    EXPECT_EQ(TabulaExtensions::safeTryGetField(r, "F", d), c.ok) << c.text;
    EXPECT_EQ(TabulaExtensions::safeTryGetField(r, "F", f), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(d, c.value) << c.text;
      EXPECT_FLOAT_EQ(f, static_cast<float>(c.value)) << c.text;
    }
  }
}

// The second record has no field for B, and reading stops there, so the complete record "4,5" is
// not reached. The counter comes after the lookup and thus leaves out the failing record.
TEST(SafeTryGetFieldTest, ShortRecordIsAReaderError) {
  LogCapture log({.quiet = true});
  int delivered = 0;
  TabulaExtensions::readCSV("t", std::string("A,B\n1,2\n3\n4,5\n"), [&](CsvReader& r) {
    std::string v;
    TabulaExtensions::safeTryGetField(r, "B", v);
    ++delivered;
  });
  EXPECT_EQ(delivered, 1);
  EXPECT_EQ(log.countOfType(engine::LogType::Error), 1);
}

}  // namespace
