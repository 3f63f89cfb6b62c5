/*
 * Reads page_host.js from the source tree at run time and compares it with the start of what
 * page_host_script returns, then parses the rest as a call with one JSON argument. The quotes
 * inside the token and URL show that values are escaped as JSON.
 */
#include "shell/page_scripts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace zephion {
namespace {

std::string page_host_source() {
  std::ifstream in(std::string(ZEPHION_SOURCE_DIR) + "/src/shell/page_host.js", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The compiled-in text is page_host.js byte for byte, called with this run's values.
TEST(PageScripts, HostScriptIsTheFileCalledWithTheRunValues) {
  const std::string source = page_host_source();
  ASSERT_FALSE(source.empty());
  for (const bool trace : {false, true}) {
    const std::string script = page_host_script({{"apiUrl", "http://a\"b"}}, "t0k\"en", trace);
    ASSERT_EQ(script.substr(0, source.size()), source);
    const std::string call = script.substr(source.size());
    ASSERT_EQ(call.front(), '(');
    ASSERT_EQ(call.substr(call.size() - 3), ");\n");
    // Drops the opening parenthesis and the three closing characters, four in all, which leaves
    // only the JSON object.
    const auto boot = nlohmann::json::parse(call.substr(1, call.size() - 4));
    EXPECT_EQ(boot["token"], "t0k\"en");
    EXPECT_EQ(boot["config"]["apiUrl"], "http://a\"b");
    EXPECT_EQ(boot["handler"], kMessageHandlerName);
    // Without tracing the handler is null.
    EXPECT_EQ(boot["traceHandler"], trace ? nlohmann::json(kTraceHandlerName) : nullptr);
  }
}

}  // namespace
}  // namespace zephion
