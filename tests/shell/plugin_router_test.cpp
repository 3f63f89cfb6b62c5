// The page's shell operations without a display: every operation the main window's table
// allows answers, and a value of the wrong type in any of its arguments is refused with the
// bridge's text instead of ending the host.
#include "shell/plugin_router.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "host/app_identity.h"
#include "host/permissions.h"
#include "shell/json_args.h"

namespace zephion {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

struct Recorded {
  std::vector<std::string> window_ops;
  std::vector<std::pair<std::string, json>> emitted;
};

// The backend's functions hold a reference to rec, so the Recorded must be declared before the
// router and outlive it.
PluginRouter make_router(Recorded& rec) {
  PluginBackend backend;
  backend.window = [&rec](const std::string& op, const std::string& direction) {
    // A direction is joined on with a colon, as in start_resize_dragging:West; an operation
    // without one is recorded bare, as in is_fullscreen.
    rec.window_ops.push_back(op + (direction.empty() ? "" : ":" + direction));
    // Echoing the operation's name as the value lets a test see that the answer came through this
    // function.
    return PluginResult::success(op);
  };
  // An empty optional means no error here: the valid open_url and reveal_item_in_dir rows are
  // expected to answer ok.
  backend.open_url = [](const std::string&) { return std::optional<std::string>(); };
  backend.reveal_item = [](const std::string&) { return std::optional<std::string>(); };
  backend.emit = [&rec](const std::string& e, const json& p) { rec.emitted.emplace_back(e, p); };
  // Any bytes at all decode to the same single pixel, so the image rows need no real picture. Only
  // empty input fails.
  backend.decode_image = [](std::span<const std::uint8_t> bytes) -> std::optional<RgbaImage> {
    if (bytes.empty()) return std::nullopt;
    return RgbaImage{1, 1, {9, 8, 7, 6}};
  };
  // Numbers 1 to 23 are known: 14 gives /base/14, while 0 and 99 have no folder.
  backend.directory = [](std::uint32_t d) -> std::optional<fs::path> {
    if (d == 0 || d > 23) return std::nullopt;
    return fs::path("/base") / std::to_string(d);
  };
  return PluginRouter(main_window_permissions(), kMainWindowLabel,
                      AppIdentity{kProductName, kVersion, kIdentifier}, std::move(backend));
}

// Resource ids the rows refer to: 1 an image, 2 a menu, 3 a menu item, 4 a tray.
void add_resources(PluginRouter& router) {
  // Images, menus and trays draw their ids from one counter, so the fixed ids in rows() hold only
  // if these calls keep their order and run first on a fresh router.
  ASSERT_EQ(router.call("image|new", {{"rgba", {1, 2, 3, 4}}, {"width", 1}, {"height", 1}}).value,
            1);
  // menu|new answers with an array whose first element is the id, unlike image|new, which answers
  // with the id itself.
  ASSERT_EQ(router.call("menu|new", {{"kind", "Menu"}}).value[0], 2);
  ASSERT_EQ(router.call("menu|new", {{"kind", "MenuItem"}, {"options", {{"text", "A"}}}}).value[0],
            3);
  ASSERT_EQ(router.call("tray|new", {{"options", {{"id", "t"}}}}).value[0], 4);
}

std::string image_file() {
  // The process id keeps test processes running side by side from writing to the same file.
  const fs::path p = fs::temp_directory_path() / ("zephion-image-" + std::to_string(::getpid()));
  // The temporary stream closes at the end of this statement, so the bytes are on file before the
  // path is handed out. The content can be this short because the fake decoder accepts anything
  // that is not empty.
  std::ofstream(p, std::ios::binary) << "\x89PNG";
  return p.string();
}

// The kinds of argument: s string, s? optional string, u u32, u? optional u32, b boolean,
// ss sequence of strings, bytes sequence of u8, seq sequence, map? map or null, ref [rid, kind],
// ref? or null.
struct Row {
  std::string call;
  json valid;
  // Pairs an argument with its kind. An argument not listed here is never tried with wrong values,
  // such as the payload of event|emit, which the tests send both as an object and as a number.
  std::vector<std::pair<const char*, const char*>> keys;
};

// Braces follow nlohmann's rule: a list made up of pairs that each start with a string becomes an
// object, any other list an array. So {{"text", "T"}} is an object, while {{3, "MenuItem"}} is an
// array holding one [rid, kind] reference.
std::vector<Row> rows() {
  const std::string file = image_file();
  return {
      {"window|start_resize_dragging", {{"value", "East"}}, {{"value", "s"}}},
      {"event|listen", {{"event", "zephi_x"}}, {{"event", "s"}}},
      {"event|unlisten",
       {{"event", "zephi_x"}, {"eventId", 1}},
       {{"event", "s"}, {"eventId", "u"}}},
      {"event|emit", {{"event", "zephi_x"}, {"payload", {{"a", 1}}}}, {{"event", "s"}}},
      {"opener|open_url", {{"url", "https://zephi.test/"}}, {{"url", "s"}}},
      {"opener|reveal_item_in_dir", {{"path", "/tmp/x"}}, {{"path", "s"}}},
      {"path|resolve_directory",
       {{"directory", 14}, {"path", "a"}},
       {{"directory", "u"}, {"path", "s?"}}},
      {"path|resolve", {{"paths", {"/a", "b"}}}, {{"paths", "ss"}}},
      {"path|join", {{"paths", {"a", "b"}}}, {{"paths", "ss"}}},
      {"path|normalize", {{"path", "/a/../b"}}, {{"path", "s"}}},
      {"path|dirname", {{"path", "/a/b"}}, {{"path", "s"}}},
      {"path|extname", {{"path", "/a/b.png"}}, {{"path", "s"}}},
      {"path|basename", {{"path", "/a/b.png"}, {"ext", ".png"}}, {{"path", "s"}, {"ext", "s?"}}},
      {"path|is_absolute", {{"path", "/a"}}, {{"path", "s"}}},
      {"image|new",
       {{"rgba", {1, 2, 3, 4}}, {"width", 1}, {"height", 1}},
       {{"rgba", "bytes"}, {"width", "u"}, {"height", "u"}}},
      {"image|from_bytes", {{"bytes", {137, 80}}}, {{"bytes", "bytes"}}},
      {"image|from_path", {{"path", file}}, {{"path", "s"}}},
      {"image|rgba", {{"rid", 1}}, {{"rid", "u"}}},
      {"image|size", {{"rid", 1}}, {{"rid", "u"}}},
      {"resources|close", {{"rid", 1}}, {{"rid", "u"}}},
      {"menu|new",
       {{"kind", "Submenu"}, {"options", {{"text", "T"}}}},
       {{"kind", "s"}, {"options", "map?"}}},
      {"menu|append",
       {{"rid", 2}, {"kind", "Menu"}, {"items", {{3, "MenuItem"}}}},
       {{"rid", "u"}, {"kind", "s?"}, {"items", "seq"}}},
      {"menu|prepend",
       {{"rid", 2}, {"kind", "Menu"}, {"items", {{3, "MenuItem"}}}},
       {{"rid", "u"}, {"kind", "s?"}, {"items", "seq"}}},
      {"menu|remove",
       {{"rid", 2}, {"kind", "Menu"}, {"item", {3, "MenuItem"}}},
       {{"rid", "u"}, {"kind", "s?"}, {"item", "ref"}}},
      {"menu|items", {{"rid", 2}, {"kind", "Menu"}}, {{"rid", "u"}, {"kind", "s?"}}},
      {"menu|text", {{"rid", 3}, {"kind", "MenuItem"}}, {{"rid", "u"}, {"kind", "s?"}}},
      {"menu|set_text",
       {{"rid", 3}, {"kind", "MenuItem"}, {"text", "B"}},
       {{"rid", "u"}, {"kind", "s?"}, {"text", "s"}}},
      {"menu|is_enabled", {{"rid", 3}, {"kind", "MenuItem"}}, {{"rid", "u"}, {"kind", "s?"}}},
      {"menu|set_enabled",
       {{"rid", 3}, {"kind", "MenuItem"}, {"enabled", false}},
       {{"rid", "u"}, {"kind", "s?"}, {"enabled", "b"}}},
      {"menu|is_checked", {{"rid", 3}, {"kind", "MenuItem"}}, {{"rid", "u"}, {"kind", "s?"}}},
      {"menu|set_checked",
       {{"rid", 3}, {"kind", "MenuItem"}, {"checked", true}},
       {{"rid", "u"}, {"kind", "s?"}, {"checked", "b"}}},
      {"tray|new", {{"options", {{"id", "t2"}}}}, {{"options", "map?"}}},
      {"tray|get_by_id", {{"id", "t"}}, {{"id", "s"}}},
      {"tray|remove_by_id", {{"id", "t"}}, {{"id", "s"}}},
      {"tray|set_icon", {{"rid", 4}, {"icon", 1}}, {{"rid", "u"}, {"icon", "u?"}}},
      {"tray|set_menu", {{"rid", 4}, {"menu", {2, "Menu"}}}, {{"rid", "u"}, {"menu", "ref?"}}},
      {"tray|set_tooltip", {{"rid", 4}, {"tooltip", "x"}}, {{"rid", "u"}, {"tooltip", "s?"}}},
      {"tray|set_title", {{"rid", 4}, {"title", "x"}}, {{"rid", "u"}, {"title", "s?"}}},
      {"tray|set_visible", {{"rid", 4}, {"visible", false}}, {{"rid", "u"}, {"visible", "b"}}},
      {"notification|notify",
       {{"title", "Quest completed"},
        {"body", "Play 15 minutes"},
        {"sound", true},
        {"screen", "quests"}},
       {{"title", "s"}, {"body", "s"}, {"sound", "b"}, {"screen", "s"}}},
      {"log|write",
       {{"level", "info"}, {"module", "app"}, {"message", "booted"}},
       {{"level", "s"}, {"module", "s"}, {"message", "s"}}},
  };
}

// Every allowed operation once: its row, or no arguments.
std::vector<Row> every_allowed_operation() {
  // The permission table drives the list, not the rows. An operation that is newly allowed and
  // needs arguments therefore fails the valid-call test until it gets a row.
  std::map<std::string, Row> by_call;
  for (auto& row : rows()) by_call[row.call] = row;
  std::vector<Row> out;
  const PermissionTable table = main_window_permissions();
  // Only the first entry of the table is walked, so the table must not be empty.
  for (const auto& grant : table.front().grants) {
    for (const auto& op : grant.operations) {
      const std::string call = grant.area + "|" + op;
      auto it = by_call.find(call);
      out.push_back(it != by_call.end() ? it->second : Row{call, json::object(), {}});
      // Used rows are taken out, so whatever remains after the loops is a row for an operation the
      // table does not allow, and it is reported as a failure.
      if (it != by_call.end()) by_call.erase(it);
    }
  }
  for (const auto& [call, _] : by_call) ADD_FAILURE() << call << " has a row but is not allowed";
  return out;
}

// Wrong values for a kind, each with the decoder's expected-type text (empty: only the
// "invalid args" prefix is checked).
std::vector<std::pair<json, std::string>> wrong_values(const std::string& kind) {
  const std::vector<json> all{5, -1, 1.5, "x", true, nullptr, json::array(), json::object()};
  // Tells which of the candidates are in fact valid for the kind, so that they are skipped. For s?
  // this drops "x" and null and leaves the numbers, the boolean, the array and the object as wrong
  // values.
  auto is = [](const json& v, const std::string& k) {
    if (k == "s" || k == "s?") return v.is_string() || (k == "s?" && v.is_null());
    if (k == "u" || k == "u?") return whole_number(v).has_value() || (k == "u?" && v.is_null());
    if (k == "b") return v.is_boolean();
    if (k == "ss" || k == "bytes" || k == "seq") return v.is_array();
    if (k == "map" || k == "map?") return v.is_object() || (k == "map?" && v.is_null());
    // None of the candidates is a usable [rid, kind] pair, so null is the one value to skip for
    // ref?, and ref skips none here.
    if (k == "ref?") return v.is_null();
    return false;
  };
  const std::map<std::string, std::string> expected{{"s", "a string"},
                                                    {"s?", "a string"},
                                                    {"u", "u32"},
                                                    {"u?", "u32"},
                                                    {"b", "a boolean"},
                                                    {"ss", "a sequence"},
                                                    {"bytes", "a sequence"},
                                                    {"seq", "a sequence"},
                                                    {"map?", "a map"},
                                                    {"ref", ""},
                                                    {"ref?", ""}};
  std::vector<std::pair<json, std::string>> out;
  for (const auto& v : all) {
    if (is(v, kind)) continue;
    if ((kind == "ref" || kind == "ref?") && v.is_number_integer())
      continue;  // a rid, just unknown
    // An integer that gets this far, such as -1, has the right type but lies outside the range, so
    // the text says "invalid value". A value such as "x" goes on to the "invalid type" text below.
    if ((kind == "u" || kind == "u?") && v.is_number_integer()) {
      out.emplace_back(v, "invalid value: " + describe_json_value(v) + ", expected u32");
      continue;
    }
    // at() throws for a kind without an entry, so a new kind used in rows() needs one in this map
    // as well as a case in the lambda above.
    const std::string& type = expected.at(kind);
    out.emplace_back(
        v, type.empty() ? "" : "invalid type: " + describe_json_value(v) + ", expected " + type);
  }
  // The sequence itself is right here and one element is wrong, so the text must describe the
  // element and not the array.
  if (kind == "ss")
    out.emplace_back(json::array({5}), "invalid type: integer `5`, expected a string");
  if (kind == "bytes") {
    // 256 is one more than a u8 can hold, so it is a bad value, while the string below it is a bad
    // type.
    out.emplace_back(json::array({256}), "invalid value: integer `256`, expected u8");
    out.emplace_back(json::array({"a"}), "invalid type: string \"a\", expected u8");
  }
  return out;
}

TEST(PluginRouter, EveryAllowedOperationAnswersItsValidCall) {
  for (const Row& row : every_allowed_operation()) {
    Recorded rec;
    // A fresh router for each row, since some calls use up what others need: resources|close gives
    // up image 1 and tray|remove_by_id takes away the tray.
    PluginRouter router = make_router(rec);
    add_resources(router);
    const PluginResult r = router.call(row.call, row.valid);
    EXPECT_TRUE(r.ok) << row.call << ": " << r.value;
  }
}

TEST(PluginRouter, WrongTypesInEveryArgumentAreRefusedWithTheBridgeText) {
  // Counts the refusals actually compared. Were the rows or wrong values to come out empty, the
  // loops would pass without testing anything, and the floor at the end catches that.
  int checked = 0;
  for (const Row& row : every_allowed_operation()) {
    // The refusal names the operation without its area: event|listen is reported as command
    // `listen`.
    const std::string op = row.call.substr(row.call.find('|') + 1);
    for (const auto& [key, kind_text] : row.keys) {
      const std::string kind = kind_text;
      for (const auto& [value, detail] : wrong_values(kind)) {
        Recorded rec;
        PluginRouter router = make_router(rec);
        add_resources(router);
        json args = row.valid;
        args[key] = value;
        // Starts out as ok, so the refusal expected below can only come from the router's answer.
        PluginResult r{true, nullptr};
        ASSERT_NO_THROW(r = router.call(row.call, args)) << row.call << " " << args;
        ASSERT_FALSE(r.ok) << row.call << " " << args << " -> " << r.value;
        ASSERT_TRUE(r.value.is_string());
        // With an empty detail this is just the fixed start of the message. For key event and
        // operation listen, adding the detail gives "invalid args `event` for command `listen`:
        // invalid type: integer `5`, expected a string".
        const std::string prefix = invalid_args_text(op, key, "");
        const std::string text = r.value.get<std::string>();
        if (detail.empty()) {
          // rfind from position 0 can only match at the very start, so this checks that the text
          // begins with the prefix.
          EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
        } else {
          EXPECT_EQ(text, prefix + detail) << row.call << " " << args;
        }
        ++checked;
      }
      // The key left out: refused as missing unless it is optional.
      Recorded rec;
      PluginRouter router = make_router(rec);
      add_resources(router);
      json args = row.valid;
      args.erase(key);
      const PluginResult r = router.call(row.call, args);
      // A kind ending in ? may be left out, so its answer is not compared, and
      // start_resize_dragging is exempt too. For these the call only has to return without
      // throwing.
      if (kind.back() != '?' && !(row.call == "window|start_resize_dragging")) {
        EXPECT_EQ(r.value,
                  invalid_args_text(op, key, "command " + op + " missing required key " + key))
            << row.call;
      }
    }
  }
  EXPECT_GT(checked, 150);
}

TEST(PluginRouter, ArgumentsThatAreNotAnObjectAreAnsweredByEveryOperation) {
  for (const Row& row : every_allowed_operation()) {
    // The parentheses matter: json{5} with braces would build the array [5] instead of the number.
    for (const json& args : {json(5), json("x"), json(nullptr), json::array({1, 2}), json(true)}) {
      Recorded rec;
      PluginRouter router = make_router(rec);
      PluginResult r;
      ASSERT_NO_THROW(r = router.call(row.call, args)) << row.call;
      EXPECT_TRUE(r.ok || r.value.is_string()) << row.call;
      // Operations without keys may still succeed, as they need nothing from the arguments.
      // menu|new and tray|new are held only to the looser check above: ok, or a refusal given as
      // text.
      if (!row.keys.empty() && row.call != "menu|new" && row.call != "tray|new") {
        EXPECT_FALSE(r.ok) << row.call << " " << args;
      }
    }
  }
}

TEST(PluginRouter, AnswersAsTheHostIs) {
  Recorded rec;
  PluginRouter router = make_router(rec);
  // The name, version and identifier are written out instead of taken from the constants, so a
  // change to those constants needs one here.
  EXPECT_EQ(router.call("app|name", {}).value, "Zephion");
  EXPECT_EQ(router.call("app|version", {}).value, "0.1.7");
  EXPECT_EQ(router.call("app|identifier", {}).value, "com.zephi.desktop");
  EXPECT_EQ(router.call("webview|get_all_webviews", {}).value,
            json::parse(R"([{"label":"main","windowLabel":"main"}])"));
  EXPECT_EQ(router.call("path|resolve_directory", {{"directory", 14}}).value, "/base/14");
  EXPECT_EQ(router.call("path|resolve_directory", {{"directory", 99}}).ok, false);
  // Joining also resolves the dots: /a/b/../c becomes /a/c.
  EXPECT_EQ(router.call("path|join", {{"paths", {"/a", "b/../c"}}}).value, "/a/c");
  EXPECT_EQ(router.call("path|basename", {{"path", "/a/b.png"}, {"ext", ".png"}}).value, "b");
  EXPECT_EQ(router.call("path|extname", {{"path", "/a/b.png"}}).value, "png");
  EXPECT_EQ(router.call("path|dirname", {{"path", "/a/b"}}).value, "/a");
  EXPECT_EQ(router.call("window|is_fullscreen", {}).value, "is_fullscreen");
  EXPECT_EQ(router.call("window|start_resize_dragging", {{"value", "West"}}).ok, true);
  // The whole list is compared, so this also shows that the app, webview and path calls above
  // never reached the window function.
  EXPECT_EQ(rec.window_ops,
            (std::vector<std::string>{"is_fullscreen", "start_resize_dragging:West"}));
  EXPECT_EQ(router.call("event|emit", {{"event", "zephi_x"}, {"payload", 3}}).ok, true);
  ASSERT_EQ(rec.emitted.size(), 1u);
  EXPECT_EQ(rec.emitted[0], (std::pair<std::string, json>{"zephi_x", 3}));
  // The fake window function succeeds for any operation, so this refusal has to come from the
  // router itself.
  EXPECT_EQ(router.call("window|set_always_on_top", {{"value", true}}).ok, false);
}

TEST(PluginRouter, ImagesAndMenusAreHandlesUntilClosed) {
  Recorded rec;
  PluginRouter router = make_router(rec);
  add_resources(router);
  EXPECT_EQ(router.call("image|size", {{"rid", 1}}).value,
            json::parse(R"({"width":1,"height":1})"));
  EXPECT_EQ(router.call("image|rgba", {{"rid", 1}}).value, json::array({1, 2, 3, 4}));
  // One pixel takes four bytes of RGBA, so three bytes do not fit a 1 by 1 image.
  EXPECT_FALSE(router.call("image|new", {{"rgba", {1, 2, 3}}, {"width", 1}, {"height", 1}}).ok);
  ASSERT_TRUE(router.call("menu|append", {{"rid", 2}, {"items", {{3, "MenuItem"}}}}).ok);
  EXPECT_EQ(router.call("menu|items", {{"rid", 2}}).value, json::parse(R"([[3,"MenuItem"]])"));
  // Id 3 is a plain item, which cannot hold others. The list is empty, so the refusal is due to
  // the target and not to anything being added.
  EXPECT_FALSE(router.call("menu|append", {{"rid", 3}, {"items", json::array()}}).ok);
  EXPECT_TRUE(router.call("resources|close", {{"rid", 3}}).ok);
  // Closing the item also took it out of the menu that held it, so the menu lists no dead id.
  EXPECT_EQ(router.call("menu|items", {{"rid", 2}}).value, json::array());
  EXPECT_EQ(router.call("resources|close", {{"rid", 3}}).value,
            "invalid args `rid` for command `close`: resource id 3 is invalid");
  // Id 2 is still open but belongs to a menu: an id is accepted only by operations of its own
  // type.
  EXPECT_EQ(router.call("image|size", {{"rid", 2}}).ok, false);
  EXPECT_EQ(router.call("tray|get_by_id", {{"id", "t"}}).value, 4);
  EXPECT_TRUE(router.call("tray|remove_by_id", {{"id", "t"}}).ok);
  // Looking up a tray that is gone gives null as the value, where closing an unknown id gives an
  // error text.
  EXPECT_EQ(router.call("tray|get_by_id", {{"id", "t"}}).value, nullptr);
}

}  // namespace
}  // namespace zephion
