// Boolean conditions over data terms, written with & (and), | (or), ! and parentheses, e.g.
// "Ingame:BuildMode|Ingame:TacticMode". Texts are parsed once into cached expression trees;
// the caller supplies how a term is parsed and how it is evaluated.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/base/static_reset.h"
#include "utils/veltane_profiling.h"

namespace Vt::Essentials {

// What the per-term evaluation reports: the term's truth and whether it failed to evaluate.
struct LogicalExpressionEvalFunctionOutput {
  bool retValue = false;
  bool wasError = false;
};

template <typename T>
class LogicalExpressionParser {
 public:
  using ParseFunction = std::function<T(const std::string&)>;
  using EvalFunction = std::function<LogicalExpressionEvalFunctionOutput(const T&)>;

  class IExpression {
   public:
    virtual ~IExpression() = default;
    virtual bool eval(const std::function<bool(const T&)>& evalFunc) const = 0;
  };
  using Expression = std::shared_ptr<const IExpression>;

  // A term, parsed when the tree is built.
  class DataExp final : public IExpression {
   public:
    DataExp(const ParseFunction& parse, const std::string& text) : evalData(parse(text)) {}
    bool eval(const std::function<bool(const T&)>& f) const override { return f(evalData); }
    T evalData;
  };
  class NotExp final : public IExpression {
   public:
    explicit NotExp(Expression d) : d1(std::move(d)) {}
    bool eval(const std::function<bool(const T&)>& f) const override { return !d1->eval(f); }
    Expression d1;
  };
  // Left to right with short-circuit: d2 only when d1 is true.
  class AndExp final : public IExpression {
   public:
    AndExp(Expression l, Expression r) : d1(std::move(l)), d2(std::move(r)) {}
    bool eval(const std::function<bool(const T&)>& f) const override { return d1->eval(f) && d2->eval(f); }
    Expression d1, d2;
  };
  // d2 only when d1 is false.
  class OrExp final : public IExpression {
   public:
    OrExp(Expression l, Expression r) : d1(std::move(l)), d2(std::move(r)) {}
    bool eval(const std::function<bool(const T&)>& f) const override { return d1->eval(f) || d2->eval(f); }
    Expression d1, d2;
  };

  // True when the evaluation counts as successful: the last term evaluated reported no error.
  // An empty condition is true (with a warning). Malformed texts and rejected terms raise.
  static bool evaluateExpression(std::string_view evalString, const ParseFunction& dataParseFunction,
                                 const EvalFunction& dataEvalFunction, bool& retValue) {
    auto scope = VeltaneProfiling::profile("LogicalExpressionParser.EvaluateExpression");
    if (isBlank(evalString)) {
      engine::Log::warning("[LogicalExpressionParser] Empty evalString");
      retValue = true;
      return true;
    }
    const Expression tree = parseExpression(evalString, dataParseFunction);
    bool error = true;
    retValue = tree->eval([&](const T& data) {
      const LogicalExpressionEvalFunctionOutput out = dataEvalFunction(data);
      error = out.wasError;
      return out.retValue;
    });
    return !error;
  }

  // The cached tree of the text (white space removed), built on first use. A cached tree is
  // returned as it is, whatever parse function was passed this time.
  static Expression parseExpression(std::string_view evalString, const ParseFunction& dataParseFunction) {
    auto scope = VeltaneProfiling::profile("LogicalExpressionParser.ParseExpression");
    std::string cleaned = removeWhiteSpace(evalString);
    auto& cache = expressionsCache();
    if (auto it = cache.find(cleaned); it != cache.end()) return it->second;

    std::vector<char> operatorStack;
    std::vector<std::string> postfix;
    size_t pos = 0;
    for (size_t op = cleaned.find_first_of(kSearchOps); op != std::string::npos;
         op = cleaned.find_first_of(kSearchOps, pos)) {
      if (op > pos) postfix.push_back(cleaned.substr(pos, op - pos));
      operatorToStack(operatorStack, postfix, cleaned[op], cleaned);
      pos = op + 1;
    }
    postfix.push_back(cleaned.substr(pos));
    while (!operatorStack.empty()) {
      postfix.emplace_back(1, operatorStack.back());
      operatorStack.pop_back();
    }

    std::vector<Expression> nodes;
    auto pop = [&]() {
      if (nodes.empty()) fail(cleaned, "an operator is missing an operand");
      Expression e = std::move(nodes.back());
      nodes.pop_back();
      return e;
    };
    for (const std::string& entry : postfix) {
      if (isBlank(entry)) continue;
      if (entry == "!") {
        nodes.push_back(std::make_shared<NotExp>(pop()));
      } else if (entry == "&" || entry == "|") {
        Expression right = pop();
        Expression left = pop();
        if (entry == "&")
          nodes.push_back(std::make_shared<AndExp>(std::move(left), std::move(right)));
        else
          nodes.push_back(std::make_shared<OrExp>(std::move(left), std::move(right)));
      } else if (entry == "(" || entry == ")") {
        continue;  // an unmatched '(' reaches the output; it carries nothing
      } else {
        nodes.push_back(std::make_shared<DataExp>(dataParseFunction, entry));
      }
    }
    if (nodes.empty()) fail(cleaned, "it holds no term");
    // Nodes below the top (as in "(a)b") are dropped.
    Expression tree = nodes.back();
    cache.emplace(std::move(cleaned), tree);
    return tree;
  }

  // Display form: "&" -> " && ", "|" -> " || ", "(" -> " ( ", ")" -> " ) "; '!' unchanged.
  static std::string beautify(std::string_view s) {
    std::string out;
    for (char c : s) {
      switch (c) {
        case '&': out += " && "; break;
        case '|': out += " || "; break;
        case '(': out += " ( "; break;
        case ')': out += " ) "; break;
        default: out += c;
      }
    }
    return out;
  }

  static bool isOperator(std::string_view s) { return s.size() == 1 && rank(s[0]) >= 0; }

  static void operatorToStack(std::vector<char>& operatorStack, std::vector<std::string>& postfixExpression,
                              char operatorToAdd, std::string_view text = {}) {
    if (operatorToAdd == '(') {
      operatorStack.push_back('(');
      return;
    }
    if (operatorToAdd == ')') {
      while (true) {
        if (operatorStack.empty()) fail(text, "a ')' has no matching '('");
        const char top = operatorStack.back();
        operatorStack.pop_back();
        if (top == '(') return;
        postfixExpression.emplace_back(1, top);
      }
    }
    // Lower rank binds tighter; '(' ranks after every operator and is never popped here.
    while (!operatorStack.empty() && rank(operatorStack.back()) <= rank(operatorToAdd)) {
      postfixExpression.emplace_back(1, operatorStack.back());
      operatorStack.pop_back();
    }
    operatorStack.push_back(operatorToAdd);
  }

 private:
  static constexpr const char* kSearchOps = "&|!()";

  static int rank(char c) {
    for (int i = 0; kSearchOps[i]; ++i)
      if (kSearchOps[i] == c) return i;
    return -1;
  }

  static bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

  static bool isBlank(std::string_view s) {
    for (char c : s)
      if (!isSpace(c)) return false;
    return true;
  }

  static std::string removeWhiteSpace(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
      if (!isSpace(c)) out += c;
    return out;
  }

  [[noreturn]] static void fail(std::string_view text, const char* why) {
    throw engine::FormatError("[LogicalExpressionParser] Cannot parse \"" + std::string(text) + "\": " + why);
  }

  // Per instantiation; never cleared while running (tests clear it between cases). Main thread only.
  static std::unordered_map<std::string, Expression>& expressionsCache() {
    static std::unordered_map<std::string, Expression> cache = [] {
      engine::StaticReset::add(std::string("LogicalExpressionParser<") + typeid(T).name() + ">",
                               [] { expressionsCache().clear(); });
      return std::unordered_map<std::string, Expression>();
    }();
    return cache;
  }
};

}  // namespace Vt::Essentials
