/*
 * Filter text becomes an SQL condition with bound parameters. The Lexer cuts the text into tokens,
 * and the Parser descends from OR through AND and brackets to single comparisons, returning SQL
 * text as it climbs back. Column text comes from the name resolver, while values from the filter
 * go in as "?" and are collected in params_. Parameters must therefore be added in the order their
 * placeholders appear in the SQL. A malformed filter throws FilterError.
 */
#include "filter.h"

#include <cctype>

namespace zephion::service {
namespace {

enum class Tok { Ident, String, Number, Null, True, False, Op, And, Or, LParen, RParen, End };

// For a string the text is its content with quotes and escapes already resolved; for other tokens
// it is as written.
struct Token {
  Tok kind;
  std::string text;
};

// Expects a code point that is not a surrogate, which quoted() sees to. U+00E9 takes the two-byte
// branch: 0xE9 >> 6 is 3, giving C3, and the low six bits 0x29 give A9.
void appendUtf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Keeps a reference to the text, so the text must outlive the lexer; the tokens hold their own
// copies.
class Lexer {
 public:
  explicit Lexer(const std::string& s) : s_(s) {}

  std::vector<Token> run() {
    std::vector<Token> out;
    for (;;) {
      skipSpace();
      if (i_ >= s_.size()) break;
      out.push_back(next());
    }
    // The closing End token lets the parser look at the current token without a bounds check.
    out.push_back({Tok::End, ""});
    return out;
  }

 private:
  // Comments from "//" to the end of the line count as space. A "//" inside quotes is not
  // affected, because quoted() reads the whole string itself.
  void skipSpace() {
    while (i_ < s_.size()) {
      char c = s_[i_];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        ++i_;
      } else if (c == '/' && i_ + 1 < s_.size() && s_[i_ + 1] == '/') {
        while (i_ < s_.size() && s_[i_] != '\n') ++i_;
      } else {
        break;
      }
    }
  }

  static bool identStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '@' || c == '_' || c == '#';
  }
  // Dots and colons belong to a name, so a dotted path arrives at the resolver as one word.
  static bool identPart(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == ':';
  }

  Token next() {
    char c = s_[i_];
    if (identStart(c)) {
      size_t start = i_++;
      while (i_ < s_.size() && identPart(s_[i_])) ++i_;
      std::string word = s_.substr(start, i_ - start);
      // Keywords are compared after the whole word is read, so "nullable" remains a name. They are
      // case-sensitive.
      if (word == "null") return {Tok::Null, word};
      if (word == "true") return {Tok::True, word};
      if (word == "false") return {Tok::False, word};
      return {Tok::Ident, word};
    }
    if (c == '"' || c == '\'') return quoted(c);
    if (std::isdigit(static_cast<unsigned char>(c)) ||
        (c == '-' && i_ + 1 < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_ + 1])))) {
      return number();
    }
    // Two-character operators are tried first, or ">=" would split into ">" and "=". A lone '&',
    // '|' or '!' matches nothing and ends in the error below.
    auto two = s_.substr(i_, 2);
    if (two == "&&") return i_ += 2, Token{Tok::And, two};
    if (two == "||") return i_ += 2, Token{Tok::Or, two};
    if (two == "!=" || two == ">=" || two == "<=" || two == "!~") {
      i_ += 2;
      return {Tok::Op, two};
    }
    if (c == '=' || c == '>' || c == '<' || c == '~') {
      ++i_;
      return {Tok::Op, std::string(1, c)};
    }
    if (c == '(') return ++i_, Token{Tok::LParen, "("};
    if (c == ')') return ++i_, Token{Tok::RParen, ")"};
    throw FilterError("unexpected character in filter");
  }

  Token number() {
    size_t start = i_;
    if (s_[i_] == '-') ++i_;
    // One dot is accepted, and only with a digit after it.
    bool dot = false;
    while (i_ < s_.size()) {
      char c = s_[i_];
      if (std::isdigit(static_cast<unsigned char>(c))) {
        ++i_;
      } else if (c == '.' && !dot && i_ + 1 < s_.size() &&
                 std::isdigit(static_cast<unsigned char>(s_[i_ + 1]))) {
        dot = true;
        ++i_;
      } else {
        break;
      }
    }
    // Without this, "12abc" would split into two tokens. It also refuses "1.2.3", "1." and
    // exponents such as "1e5".
    if (i_ < s_.size() && identPart(s_[i_])) throw FilterError("malformed number");
    return {Tok::Number, s_.substr(start, i_ - start)};
  }

  // Reads exactly four hex digits from the current position and leaves the position just after
  // them.
  unsigned hex4() {
    if (i_ + 4 > s_.size()) throw FilterError("bad unicode escape");
    unsigned v = 0;
    for (int k = 0; k < 4; ++k) {
      char h = s_[i_++];
      v <<= 4;
      if (h >= '0' && h <= '9')
        v |= static_cast<unsigned>(h - '0');
      else if (h >= 'a' && h <= 'f')
        v |= static_cast<unsigned>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F')
        v |= static_cast<unsigned>(h - 'A' + 10);
      else
        throw FilterError("bad unicode escape");
    }
    return v;
  }

  // Starts on the opening quote and ends after the matching one; the other kind of quote is
  // ordinary text inside.
  Token quoted(char quote) {
    ++i_;
    std::string out;
    for (;;) {
      if (i_ >= s_.size()) throw FilterError("unterminated string");
      char c = s_[i_++];
      if (c == quote) break;
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (i_ >= s_.size()) throw FilterError("unterminated string");
      char e = s_[i_++];
      switch (e) {
        case 'n':
          out.push_back('\n');
          break;
        case 'r':
          out.push_back('\r');
          break;
        case 't':
          out.push_back('\t');
          break;
        case 'b':
          out.push_back('\b');
          break;
        case 'f':
          out.push_back('\f');
          break;
        case 'u': {
          unsigned cp = hex4();
          if (cp >= 0xD800 && cp < 0xDC00 && i_ + 1 < s_.size() && s_[i_] == '\\' &&
              s_[i_ + 1] == 'u') {
            i_ += 2;
            unsigned lo = hex4();
            if (lo >= 0xDC00 && lo < 0xE000) {
              cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
            } else {
              // The second escape is no low half, so the first becomes the replacement character
              // and the second is kept as a character of its own.
              appendUtf8(out, 0xFFFD);
              cp = lo;
            }
          }
          // A surrogate on its own has no valid UTF-8 form.
          if (cp >= 0xD800 && cp < 0xE000) cp = 0xFFFD;
          appendUtf8(out, cp);
          break;
        }
        default:
          out.push_back(e);
          break;  // \" \' \\ \/ and anything else stand for themselves
      }
    }
    return {Tok::String, out};
  }

  const std::string& s_;
  size_t i_ = 0;
};

// One side of a comparison: either SQL text for a column, with the parameters that text needs, or
// a value still to be bound.
struct Operand {
  enum Kind { Column, Value } kind;
  std::string column;
  SqlValue value;
  std::vector<SqlValue> columnParams;
  // Null and the empty string count as the same "no value". A column is never null-like here,
  // since its content is known only when the query runs.
  bool isNullLike() const {
    if (kind != Value) return false;
    if (std::holds_alternative<std::nullptr_t>(value)) return true;
    const auto* s = std::get_if<std::string>(&value);
    return s != nullptr && s->empty();
  }
};

// With the backslash as escape character, "a_b" becomes "a\_b", so the underscore matches only
// itself.
std::string escapeLike(const std::string& v) {
  std::string out;
  for (char c : v) {
    if (c == '\\' || c == '%' || c == '_') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

// Tells whether the value is already a pattern. The character after a backslash is skipped, so
// "\%" does not count as a wildcard.
bool hasUnescapedPercent(const std::string& v) {
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '\\') {
      ++i;
    } else if (v[i] == '%') {
      return true;
    }
  }
  return false;
}

// Good for one parse(), which moves the parameters out. The token list must finish with End, and
// the resolver is held by reference, so it must outlive the parser.
class Parser {
  static constexpr int kMaxDepth = 24;

 public:
  Parser(std::vector<Token> tokens, const NameResolver& resolve)
      : t_(std::move(tokens)), resolve_(resolve) {}

  SqlFragment parse() {
    if (t_[p_].kind == Tok::End) throw FilterError("empty filter");
    std::string sql = orExpr();
    // Catches what is left after a complete expression, such as a stray ")" or a second comparison
    // with no operator between.
    if (t_[p_].kind != Tok::End) throw FilterError("unexpected token");
    return {std::move(sql), std::move(params_)};
  }

 private:
  // Chains are emitted flat ("(a OR b OR c)"): SQLite's parser overflows on deep nesting.
  std::string orExpr() {
    // AND binds tighter because each side of an OR is read by andExpr(): a=1 || b=2 && c=3 gives
    // ((a = ?) OR ((b = ?) AND (c = ?))).
    std::string out = andExpr();
    bool chained = false;
    while (t_[p_].kind == Tok::Or) {
      ++p_;
      out += " OR " + andExpr();
      chained = true;
    }
    return chained ? "(" + out + ")" : out;
  }

  std::string andExpr() {
    std::string out = factor();
    bool chained = false;
    while (t_[p_].kind == Tok::And) {
      ++p_;
      out += " AND " + factor();
      chained = true;
    }
    return chained ? "(" + out + ")" : out;
  }

  std::string factor() {
    // Each open bracket costs one level and the comparison inside costs one more, so 23 nested
    // brackets pass and 24 fail. The limit bounds the recursion of these methods.
    if (++depth_ > kMaxDepth) throw FilterError("filter nested too deeply");
    std::string out;
    if (t_[p_].kind == Tok::LParen) {
      ++p_;
      // The brackets themselves need not be copied, as chains and comparisons come back already
      // wrapped.
      out = orExpr();
      if (t_[p_].kind != Tok::RParen) throw FilterError("missing )");
      ++p_;
    } else {
      out = comparison();
    }
    --depth_;
    return out;
  }

  Operand operand() {
    // Reading End moves the position past the list, but that case throws at once, so nothing is
    // read beyond it.
    const Token& tok = t_[p_++];
    switch (tok.kind) {
      case Tok::Ident: {
        auto r = resolve_(tok.text);
        if (!r) throw FilterError("unknown field " + tok.text);
        // The resolver may answer a name with a ready value instead of a column; it is then bound
        // like a literal.
        if (r->value) return {Operand::Value, "", *r->value, {}};
        return {Operand::Column, r->column, nullptr, r->columnParams};
      }
      case Tok::String:
        return {Operand::Value, "", tok.text, {}};
      case Tok::Number:
        try {
          // stod throws on a number too large for a double, which is reported as a filter error.
          return {Operand::Value, "", std::stod(tok.text), {}};
        } catch (const std::exception&) {
          throw FilterError("bad number");
        }
      case Tok::Null:
        return {Operand::Value, "", nullptr, {}};
      case Tok::True:
        // SQLite has no boolean type, so true and false are bound as 1 and 0.
        return {Operand::Value, "", 1LL, {}};
      case Tok::False:
        return {Operand::Value, "", 0LL, {}};
      default:
        throw FilterError("expected an operand");
    }
  }

  // Adds parameters as a side effect, so it must be called once for every time the operand appears
  // in the SQL, from left to right.
  std::string place(const Operand& o) {
    if (o.kind == Operand::Column) {
      params_.insert(params_.end(), o.columnParams.begin(), o.columnParams.end());
      return o.column;
    }
    params_.push_back(o.value);
    return "?";
  }

  std::string comparison() {
    if (++expressions_ > kMaxFilterExpressions) throw FilterError("too many expressions");
    Operand left = operand();
    if (t_[p_].kind != Tok::Op) throw FilterError("expected an operator");
    std::string op = t_[p_++].text;
    Operand right = operand();

    if (op == "~" || op == "!~") return like(left, right, op == "!~");

    // Comparing with null or '' asks whether the other side is empty, so NULL and '' must both
    // match; a plain "= NULL" would match no row.
    if ((op == "=" || op == "!=") && (left.isNullLike() || right.isNullLike())) {
      const Operand& other = left.isNullLike() ? right : left;
      // With two empty sides the answer is known already, and no parameter is needed.
      if (other.isNullLike()) return op == "=" ? "1" : "0";
      // The operand appears twice in the SQL, so it is placed twice to supply its parameters for
      // both.
      std::string x = place(other);
      std::string y = place(other);
      if (op == "=") return "(" + x + " IS NULL OR " + y + " = '')";
      return "(" + x + " IS NOT NULL AND " + y + " != '')";
    }
    std::string l = place(left);
    std::string r = place(right);
    if (op == "=") return "(" + l + " = " + r + ")";
    // IS NOT counts a NULL column as different from the value; with "!=" the result would be NULL
    // and the row would drop out.
    if (op == "!=") return "(" + l + " IS NOT " + r + ")";
    // Only the four ordering operators get this far, so the text joined in comes from the lexer's
    // fixed set.
    return "(" + l + " " + op + " " + r + ")";
  }

  std::string like(Operand left, Operand right, bool negate) {
    if (right.kind == Operand::Value) {
      // A null value leaves this empty, and the pattern "%%" then matches any text but not NULL.
      std::string v;
      if (const auto* s = std::get_if<std::string>(&right.value)) {
        v = *s;
      } else if (const auto* d = std::get_if<double>(&right.value)) {
        v = std::to_string(*d);
        // to_string writes six decimals: 2.5 is "2.500000" and becomes "2.5". For 100 the dot
        // stops the trimming at "100.", and the dot is removed next.
        v.erase(v.find_last_not_of('0') + 1);
        if (!v.empty() && v.back() == '.') v.pop_back();
      } else if (const auto* i = std::get_if<long long>(&right.value)) {
        v = *i ? "true" : "false";
      }
      // A plain "ann" becomes "%ann%" and matches anywhere, while "ann%" is used as written and
      // matches only at the start.
      if (!hasUnescapedPercent(v)) {
        // Built in place: GCC 12 at -O3 reports a false -Wrestrict on "%" + std::string&&.
        std::string pattern(1, '%');
        pattern += escapeLike(v);
        pattern += '%';
        v = std::move(pattern);
      }
      // The left side is placed before the pattern is added, because its parameters come first in
      // the SQL.
      std::string l = place(left);
      params_.push_back(v);
      return std::string("(") + l + (negate ? " NOT LIKE " : " LIKE ") + "? ESCAPE '\\')";
    }
    // The right side is a column here, so its text differs by row and SQL has to build the
    // pattern.
    std::string l = place(left);
    std::string r = place(right);
    return std::string("(") + l + (negate ? " NOT LIKE " : " LIKE ") + "('%' || " + r +
           " || '%') ESCAPE '\\')";
  }

  std::vector<Token> t_;
  size_t p_ = 0;
  const NameResolver& resolve_;
  std::vector<SqlValue> params_;
  size_t expressions_ = 0;
  int depth_ = 0;
};

}  // namespace

SqlFragment compileFilter(const std::string& filter, const NameResolver& resolve) {
  // The length is checked before any token is made, which bounds the work of both stages.
  if (filter.size() > kMaxFilterLength) throw FilterError("filter too long");
  return Parser(Lexer(filter).run(), resolve).parse();
}

}  // namespace zephion::service
