#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "sqlite_db.h"

namespace zephion::service {

struct FilterError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What a name in a filter stands for: a whitelisted column, or a fixed value (for example the
// caller's own id). Both come from the service, never from the filter text.
struct ResolvedName {
  std::string column;                  // quoted SQL column reference, when the name is a field
  std::vector<SqlValue> columnParams;  // parameters of `column` when it is an expression
  std::optional<SqlValue> value;       // when the name is a request value such as @request.auth.id
};
using NameResolver = std::function<std::optional<ResolvedName>(const std::string& name)>;

struct SqlFragment {
  std::string sql;
  std::vector<SqlValue> params;
};

inline constexpr size_t kMaxFilterLength = 3500;
inline constexpr size_t kMaxFilterExpressions = 200;

// Turns a filter expression into a parameterised SQL condition. Every literal becomes a
// bound parameter; names are accepted only through `resolve`. Throws FilterError.
SqlFragment compileFilter(const std::string& filter, const NameResolver& resolve);

}  // namespace zephion::service
