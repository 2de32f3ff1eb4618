/*
 * Checks the parser that turns texts such as a&b|c into an expression tree and evaluates it
 * through two callbacks from the caller. The parse callback turns a term's text into an operand;
 * the eval callback answers with a value and an error flag. Terms supplies both and records the
 * calls, which makes caching and short-circuiting visible. Parsed trees stay in a static cache
 * after a test ends, so a test that counts parses needs a text that no earlier test has parsed.
 */
#include "framework/states/logical_expression_parser.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"

namespace {
using Vt::Essentials::LogicalExpressionEvalFunctionOutput;
using Parser = Vt::Essentials::LogicalExpressionParser<std::string>;

// Terms are names; their values come from a table; evaluation order is recorded.
struct Terms {
  std::map<std::string, bool> values;
  std::map<std::string, bool> errors;
  std::vector<std::string> evaluated;
  int parses = 0;

  Parser::ParseFunction parse() {
    // The returned function holds this, so the Terms object has to outlive each call that uses it;
    // the same goes for eval.
    return [this](const std::string& s) {
      ++parses;
      return s;
    };
  }
  Parser::EvalFunction eval() {
    return [this](const std::string& t) {
      evaluated.push_back(t);
      // operator[] inserts false for a name that is not in the table, so an unlisted term
      // evaluates to false without an error.
      return LogicalExpressionEvalFunctionOutput{values[t], errors[t]};
    };
  }
};

// Only the value is of interest here. The success result is dropped, as no term in this helper
// reports an error.
bool valueOf(const std::string& text, bool a, bool b, bool c) {
  Terms terms;
  terms.values = {{"a", a}, {"b", b}, {"c", c}};
  bool value = false;
  Parser::evaluateExpression(text, terms.parse(), terms.eval(), value);
  return value;
}

TEST(LogicalExpressionParserTest, GrammarTruthTables) {
  using F = bool (*)(bool, bool, bool);
  struct Case {
    const char* text;
    F expected;
  };
  // '&' binds tighter than '|', and '!' negates what follows it up to the closing bracket:
  // a|(!b&c) means a || !(b && c). In (a)b no operator joins the two operands, and the last one
  // read is the result.
  const Case cases[] = {
      {"a", [](bool a, bool, bool) { return a; }},
      {"a&b|c", [](bool a, bool b, bool c) { return (a && b) || c; }},
      {"a|b&c", [](bool a, bool b, bool c) { return a || (b && c); }},
      {"!a&b", [](bool a, bool b, bool) { return !(a && b); }},    // '!' binds loosest
      {"!(a)&b", [](bool a, bool b, bool) { return !(a && b); }},
      {"(!a)&b", [](bool a, bool b, bool) { return !a && b; }},
      {"a&(!b)", [](bool a, bool b, bool) { return a && !b; }},
      {"a|(!b&c)", [](bool a, bool b, bool c) { return a || !(b && c); }},
      {"(a|b)&c", [](bool a, bool b, bool c) { return (a || b) && c; }},
      {"a&b&c", [](bool a, bool b, bool c) { return a && b && c; }},
      {"a|b|c", [](bool a, bool b, bool c) { return a || b || c; }},
      {"!a", [](bool a, bool, bool) { return !a; }},
      {"a&(b", [](bool a, bool b, bool) { return a && b; }},       // unmatched '(' ignored
      {"(a)b", [](bool, bool b, bool) { return b; }},              // a is dropped
      {" a & ( b | c ) ", [](bool a, bool b, bool c) { return a && (b || c); }},
      {"((a))", [](bool a, bool, bool) { return a; }},
  };
  for (const auto& c : cases)
    for (int bits = 0; bits < 8; ++bits) {
      // Bits 0, 1 and 2 of the counter stand for a, b and c, so eight rounds cover each
      // combination; bits = 5 gives a and c true and b false.
      const bool a = bits & 1, b = bits & 2, cc = bits & 4;
      EXPECT_EQ(valueOf(c.text, a, b, cc), c.expected(a, b, cc)) << c.text << " a=" << a << " b=" << b << " c=" << cc;
    }
}

TEST(LogicalExpressionParserTest, MalformedTextsRaiseAndAreNotCached) {
  // A '!' straight after another operator raises, whereas a&(!b) in the table above is accepted.
  // The other texts lack an operand or have a ')' with no '(' before it; only the opposite case,
  // an unclosed '(', is tolerated.
  for (const char* text : {"a&!b", "a|!b", "!!a", "a)b", "()", "&", "a&", "|b", ")"}) {
    Terms terms;
    bool value = false;
    EXPECT_THROW(Parser::evaluateExpression(text, terms.parse(), terms.eval(), value), engine::FormatError) << text;
    EXPECT_THROW(Parser::parseExpression(text, terms.parse()), engine::FormatError) << text;
  }
  // A failed parse is tried again (and fails again) at its next use.
  Terms terms;
  EXPECT_THROW(Parser::parseExpression("x1&!y1", terms.parse()), engine::FormatError);
  const int first = terms.parses;
  EXPECT_THROW(Parser::parseExpression("x1&!y1", terms.parse()), engine::FormatError);
  // Measured against the first attempt's own count, so the test does not depend on how many terms
  // are parsed before the failure shows.
  EXPECT_EQ(terms.parses, 2 * first);
}

TEST(LogicalExpressionParserTest, RejectedTermPassesTheErrorOut) {
  Terms terms;
  // Refuses a term without ':'. In L:A|nolayer the first term passes and the second one throws,
  // and that exception has to reach the caller.
  auto strict = [](const std::string& s) -> std::string {
    if (s.find(':') == std::string::npos) throw engine::FormatError("term without ':'");
    return s;
  };
  bool value = false;
  EXPECT_THROW(Parser::evaluateExpression("L:A|nolayer", strict, terms.eval(), value), engine::FormatError);
  EXPECT_NO_THROW(Parser::evaluateExpression("L:A|L:B", strict, terms.eval(), value));
}

TEST(LogicalExpressionParserTest, WhiteSpaceVariantsShareOneTreeAndTermsParseOnce) {
  Terms terms;
  auto first = Parser::parseExpression("Ingame:BuildMode|Ingame:TacticMode", terms.parse());
  EXPECT_EQ(terms.parses, 2);
  auto second = Parser::parseExpression("Ingame:BuildMode | Ingame:TacticMode", terms.parse());
  auto third = Parser::parseExpression(" Ingame:BuildMode|\tIngame:TacticMode\n", terms.parse());
  // The three spellings differ only in blanks, a tab and a line break. They lead to the same tree,
  // so white space plays no part in the lookup.
  EXPECT_EQ(first, second);
  EXPECT_EQ(first, third);
  EXPECT_EQ(terms.parses, 2);  // cached: the parse function is not called again
  // Evaluating walks the cached tree without parsing.
  terms.values = {{"Ingame:TacticMode", true}};
  bool value = false;
  EXPECT_TRUE(Parser::evaluateExpression("Ingame:BuildMode |Ingame:TacticMode", terms.parse(), terms.eval(), value));
  EXPECT_TRUE(value);
  EXPECT_EQ(terms.parses, 2);
}

TEST(LogicalExpressionParserTest, EmptyConditionIsTrueWithAWarning) {
  std::vector<std::string> warnings;
  engine::Log::setEchoToStderr(false);
  // The listener writes into the local vector by reference. It has to be removed before the test
  // returns, or a later log line would reach a destroyed object.
  const int token = engine::Log::addListener([&](const std::string& text, const std::string&, engine::LogType type) {
    if (type == engine::LogType::Warning) warnings.push_back(text);
  });
  for (const char* text : {"", "   ", "\t\n"}) {
    Terms terms;
    // Starts as false, so the check below proves that an empty text really writes true.
    bool value = false;
    EXPECT_TRUE(Parser::evaluateExpression(text, terms.parse(), terms.eval(), value)) << '"' << text << '"';
    EXPECT_TRUE(value);
    EXPECT_TRUE(terms.evaluated.empty());
  }
  engine::Log::removeListener(token);
  engine::Log::setEchoToStderr(true);
  EXPECT_EQ(warnings, std::vector<std::string>(3, "[LogicalExpressionParser] Empty evalString"));
}

TEST(LogicalExpressionParserTest, SuccessFollowsTheLastEvaluatedTerm) {
  struct Case {
    const char* text;
    bool bValue;
    bool success;
    bool value;
    std::vector<std::string> evaluated;
  };
  // "a" reports an error and false each time (an undefined layer).
  const Case cases[] = {
      {"a|b", true, true, true, {"a", "b"}},      // b evaluated last without error
      {"a|b", false, true, false, {"a", "b"}},
      {"a&b", true, false, false, {"a"}},         // b never evaluated: a's error stands
      {"b|a", true, true, true, {"b"}},           // short-circuit: a never evaluated
      {"b&a", true, false, false, {"b", "a"}},
      {"!a", true, false, true, {"a"}},           // the value is still the tree's value
  };
  for (const auto& c : cases) {
    Terms terms;
    terms.values = {{"a", false}, {"b", c.bValue}};
    terms.errors = {{"a", true}};
    // Starts as the opposite of the expected result, so a call that never writes the value fails
    // the check.
    bool value = !c.value;
    EXPECT_EQ(Parser::evaluateExpression(c.text, terms.parse(), terms.eval(), value), c.success) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(terms.evaluated, c.evaluated) << c.text;
  }
}

TEST(LogicalExpressionParserTest, BeautifyAndOperators) {
  // Blanks are not merged: '|' ends with a blank and '(' begins with one, hence the two blanks
  // before the bracket and the single one at the end.
  EXPECT_EQ(Parser::beautify("a&b|(!c)"), "a && b ||  ( !c ) ");
  EXPECT_TRUE(Parser::isOperator("&"));
  EXPECT_TRUE(Parser::isOperator(")"));
  // Operators are single characters, so the doubled form that beautify prints does not count as
  // one.
  EXPECT_FALSE(Parser::isOperator("&&"));
  EXPECT_FALSE(Parser::isOperator("a"));
  EXPECT_FALSE(Parser::isOperator(""));
}

TEST(LogicalExpressionParserTest, OperatorStackConversion) {
  // '|' pops '&' (binds tighter), '&' does not pop '|'; '(' stays until ')'.
  std::vector<char> stack;
  std::vector<std::string> out;
  Parser::operatorToStack(stack, out, '&');
  Parser::operatorToStack(stack, out, '|');
  EXPECT_EQ(out, std::vector<std::string>{"&"});
  Parser::operatorToStack(stack, out, '(');
  Parser::operatorToStack(stack, out, '!');
  Parser::operatorToStack(stack, out, '&');
  // The top of the stack is on the right. '!' stays below '&' because it binds looser, and '('
  // keeps '|' out of reach of what follows.
  EXPECT_EQ(stack, (std::vector<char>{'|', '(', '!', '&'}));
  Parser::operatorToStack(stack, out, ')');
  // The ')' moves '&' and then '!' to the output and drops its '('. The '|' below the bracket
  // stays where it is.
  EXPECT_EQ(out, (std::vector<std::string>{"&", "&", "!"}));
  EXPECT_EQ(stack, std::vector<char>{'|'});
  // Only '|' is left, so this ')' finds no '(' to match and raises.
  EXPECT_THROW(Parser::operatorToStack(stack, out, ')'), engine::FormatError);
}

TEST(LogicalExpressionParserTest, StaticResetEmptiesTheCache) {
  Terms terms;
  Parser::parseExpression("reset1|reset2", terms.parse());
  Parser::parseExpression("reset1|reset2", terms.parse());
  // Two terms, parsed once: the second call came from the cache. After the reset the same text
  // costs two more parses, which makes 4.
  EXPECT_EQ(terms.parses, 2);
  engine::StaticReset::resetAll();
  Parser::parseExpression("reset1|reset2", terms.parse());
  EXPECT_EQ(terms.parses, 4);
}

// Each operand type has its own cache.
struct Flag {
  bool on = false;
};
TEST(LogicalExpressionParserTest, OtherOperandTypesParseAlike) {
  using FlagParser = Vt::Essentials::LogicalExpressionParser<Flag>;
  bool value = false;
  // "on" parses to a Flag that is set and "off" to one that is not, so the or is true through its
  // first term.
  const bool ok = FlagParser::evaluateExpression(
      "on|off", [](const std::string& s) { return Flag{s == "on"}; },
      [](const Flag& f) { return LogicalExpressionEvalFunctionOutput{f.on, false}; }, value);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(value);
}

}  // namespace
