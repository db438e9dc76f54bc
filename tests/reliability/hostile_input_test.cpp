// Hostile files and lines for every reader of the program: deep nesting, numbers out of their
// field's range, and small files that would expand without bound. Each is generated here, handed to
// the real program, and must be refused (or read) with a clear message and an exit code from the
// README's table, never end it by a signal, and cost memory in proportion to its size: the plain
// build runs every case under a 1 GB address-space cap.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <functional>

#include "tests/reliability/reliability_support.h"

namespace dw::reliability {
namespace {

// Generates hostile inputs, gives each to the real program in a child process and checks its exit
// code, message and output size. One table drives everything: a case's setup writes its files into
// a work folder and returns the arguments, the loop turns these into a shell line and runs it, and
// an optional last step inspects what the game wrote. Small builders supply the nested text, the
// assets folders and the common arguments. Each case has its own work folder, so no stored data
// passes from one to the next.
constexpr bool kSanitized = DOGWORK_ASAN;

// The brackets balance, so the text is valid JSON and only its depth can be refused: nested(2)
// gives [[0]].
std::string nested(int depth, const std::string& inner = "0") { return std::string(depth, '[') + inner + std::string(depth, ']'); }

// A template whose objects nest `depth` levels of children.
std::string deepTemplate(int depth) {
  std::string text;
  // Each object costs two levels of JSON, its own braces and its children array, and the leaf adds
  // one more. A depth of 300 is therefore 601 levels of JSON but 301 levels of objects, which
  // decides the limit a case runs into.
  for (int i = 0; i < depth; ++i) text += "{\"name\": \"n" + std::to_string(i) + "\", \"children\": [";
  text += "{\"name\": \"leaf\"}";
  for (int i = 0; i < depth; ++i) text += "]}";
  return text;
}

struct Case {
  const char* name;
  // Writes the hostile file(s) into the work folder and returns the arguments after "dogwork";
  // DATA, ASSETS and WORK stand for the data folder, an assets folder and the work folder.
  std::function<std::vector<std::string>(const fs::path& work)> setup;
  // 2 is a refused input and 1 means check-assets found problems. Control cases expect 0, because
  // a bad line is answered with an error and the session goes on to its quit line.
  int exitCode;
  const char* says;  // a regular expression the output must contain
  // Checked after the run (files the game wrote, say); empty: nothing more.
  std::function<void(const fs::path& work)> after = {};
};

void write(const fs::path& file, const std::string& text) {
  // Templates may lie in subfolders that do not exist yet, such as animations/.
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// An assets folder holding the game's own assets (linked) beside hostile templates under Hostile/.
fs::path assetsWith(const fs::path& work, const std::vector<std::pair<std::string, std::string>>& templates) {
  const fs::path assets = work / "assets";
  fs::create_directories(assets);
  for (const auto& entry : fs::directory_iterator(assetsDir())) {
    std::error_code ec;
    // Links each entry and not the folder as a whole, so that Hostile/ is created in the work
    // folder and not inside the game's own assets.
    fs::create_symlink(entry.path(), assets / entry.path().filename(), ec);
  }
  for (const auto& [path, text] : templates) write(assets / "Hostile" / (path + ".json"), text);
  return assets;
}

// Only hostile templates: check-assets reads nothing else.
fs::path onlyThese(const fs::path& work, const std::vector<std::pair<std::string, std::string>>& templates) {
  const fs::path assets = work / "bare-assets";
  for (const auto& [path, text] : templates) write(assets / (path + ".json"), text);
  return assets;
}

// A valid first line, so that a case using it is judged by the lines that follow.
const std::string kHeader = R"({"recording": "dogwork", "version": 2, "seed": 7, "screen": [450, 800]})";

std::vector<std::string> headless(const fs::path& work, std::vector<std::string> more) {
  // Replay and control cases build their own arguments, because --seconds is refused beside those
  // flags.
  std::vector<std::string> args{"run", "--headless", "--data-dir", (work / "data").string(), "--seconds", "0.5"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(HostileInputs, EveryReaderRefusesDeepHugeAndOutOfRangeInputsWithAMessage) {
  const std::vector<Case> cases{
      // ---- input scripts ----
      {"script: 200,000-deep \"at\"",
       [](const fs::path& w) {
         write(w / "s.jsonl", "{\"at\": " + nested(200000) + ", \"tap\": [1, 2]}\n");
         return headless(w, {"--script", (w / "s.jsonl").string()});
       },
       2, "s.jsonl:1: not valid JSON: line 1, column \\d+: nested deeper than 1024"},
      {"script: 200,000-deep tap target",
       [](const fs::path& w) {
         write(w / "s.jsonl", "{\"at\": 0.1, \"tap\": " + nested(200000) + "}\n");
         return headless(w, {"--script", (w / "s.jsonl").string()});
       },
       2, "nested deeper than"},
      {"script: a shallow but long bad target is quoted short",
       [](const fs::path& w) {
         // Shallow, valid JSON with a wrong type inside. The pattern wants 10 to 60 of the 100,000
         // letters and then dots, so the message has to cut the value.
         write(w / "s.jsonl", "{\"at\": 0.1, \"tap\": [\"" + std::string(100000, 'x') + "\", 2, 3]}\n");
         return headless(w, {"--script", (w / "s.jsonl").string()});
       },
       2, "must be \\[x, y\\] with two numbers, got \\[\"x{10,60}\\.\\.\\.\n"},
      {"script: \"at\" of 1e39 seconds",
       [](const fs::path& w) {
         // 1e39 fits a double but not a float, whose largest value is about 3.4e38, so narrowing
         // it would give infinity.
         write(w / "s.jsonl", "{\"at\": 1e39, \"key\": \"P\"}\n");
         return headless(w, {"--script", (w / "s.jsonl").string()});
       },
       2, "\"at\" must be a number of seconds, got 1e\\+39"},
      // ---- recordings ----
      {"recording: 200,000-deep end line",
       [](const fs::path& w) {
         write(w / "r.jsonl", kHeader + "\n{\"dt\": 0.02}\n{\"end\": " + nested(200000) + "}\n");
         return std::vector<std::string>{"run", "--headless", "--data-dir", (w / "data").string(), "--replay", (w / "r.jsonl").string()};
       },
       2, "r.jsonl:3: not valid JSON: .*nested deeper than"},
      {"recording: a screen of 4294967297 pixels",
       [](const fs::path& w) {
         // 4294967297 is 2^32 + 1 and would become a valid width of 1 if cut to 32 bits, so the
         // range must be checked before narrowing.
         write(w / "r.jsonl", R"({"recording": "dogwork", "version": 2, "seed": 7, "screen": [4294967297, 1]})" "\n{\"end\": 0}\n");
         return std::vector<std::string>{"run", "--headless", "--data-dir", (w / "data").string(), "--replay", (w / "r.jsonl").string()};
       },
       2, "\"screen\" must be \\[width, height\\] in pixels from 1 to 16384"},
      {"recording: level 4294967298",
       [](const fs::path& w) {
         // Cut to 32 bits this would be 2, a playable level.
         write(w / "r.jsonl", R"({"recording": "dogwork", "version": 2, "seed": 7, "screen": [450, 800], "level": 4294967298})" "\n{\"end\": 0}\n");
         return std::vector<std::string>{"run", "--headless", "--data-dir", (w / "data").string(), "--replay", (w / "r.jsonl").string()};
       },
       2, "\"level\" must be a whole number of the int range"},
      {"recording: 200 KB of keys held over 20,000 frames",
       [](const fs::path& w) {
         std::string held = "[";
         // The 2000 keys are named once, on the first frame. Storing the list anew for each of
         // 20,000 frames would make 40 million strings, and at 32 bytes apiece that is 1.28 GB,
         // over the cap.
         for (int i = 0; i < 2000; ++i) held += (i ? ",\"K" : "\"K") + std::to_string(i) + "\"";
         std::string text = kHeader + "\n{\"dt\": 0.001, \"h\": " + held + "]}\n";
         // Starts at 1 because the line with the keys is already a frame: 1 + 19,999 matches the
         // end line's 20000.
         for (int i = 1; i < 20000; ++i) text += "{}\n";
         write(w / "r.jsonl", text + "{\"end\": 20000}\n");
         return std::vector<std::string>{"run", "--headless", "--data-dir", (w / "data").string(), "--replay", (w / "r.jsonl").string()};
       },
       0, "replayed 20000 frames"},
      // ---- control lines ----
      {"control: 200,000-deep tap target",
       [](const fs::path& w) {
         // The quit line shows that the session survives the bad one. The "<" among the arguments
         // becomes a shell redirection in the loop below.
         write(w / "in.txt", "{\"tap\": " + nested(200000) + "}\n{\"quit\": true}\n");
         return std::vector<std::string>{"run", "--headless", "--control", "stdio", "--data-dir", (w / "data").string(),
                                         "<", (w / "in.txt").string()};
       },
       0, "\\{\"error\":\"not valid JSON: line 1, column \\d+: nested deeper than 1024"},
      {"control: advance past 32 bits",
       [](const fs::path& w) {
         // Cut to 32 bits this would be a valid advance of 1 frame.
         write(w / "in.txt", "{\"advance\": 4294967297}\n{\"quit\": true}\n");
         return std::vector<std::string>{"run", "--headless", "--control", "stdio", "--data-dir", (w / "data").string(),
                                         "<", (w / "in.txt").string()};
       },
       0, "\"advance\\\\\" must be a whole number of frames from 1 to 1000000"},
      // ---- settings.json ----
      {"settings: 20,000 levels deep, then M",
       [](const fs::path& w) {
         write(w / "data" / "settings.json", "{\"other\": " + nested(20000) + "}");
         // Pressing M makes the game save its settings. The check after the run expects a complete
         // new file with muted on and nothing left of the nested value.
         write(w / "s.jsonl", "{\"at\": 0.1, \"key\": \"M\"}\n");
         return headless(w, {"--level", "1", "--script", (w / "s.jsonl").string()});
       },
       0, "settings.json is not a settings object .*nested deeper than",
       [](const fs::path& w) { EXPECT_EQ(readText(w / "data" / "settings.json"),
                                           "{\n  \"muted\": true,\n  \"musicVolume\": 1.0,\n  \"effectsVolume\": 1.0,\n"
                                           "  \"vibration\": true\n}\n"); }},
      // ---- templates, at load and in the asset check ----
      {"template: 12,000 nested children (run)",
       [](const fs::path& w) {
         // About 24,000 levels of JSON, so the parser's limit of 1024 stops it before any objects
         // are counted.
         const fs::path assets = assetsWith(w, {{"Deep", deepTemplate(12000)}});
         return headless(w, {"--assets", assets.string(), "--scene", "Hostile/Deep"});
       },
       2, "cannot start the \"Main\" template:\nHostile/Deep.json: /: malformed JSON at line 1, column \\d+: nested deeper than 1024"},
      {"template: 12,000 nested children (check-assets)",
       [](const fs::path& w) { return std::vector<std::string>{"check-assets", "--assets", onlyThese(w, {{"Deep", deepTemplate(12000)}}).string()}; },
       1, "Deep.json: /: malformed JSON at line 1, column \\d+: nested deeper than 1024"},
      {"template: 300 nested children (run)",
       [](const fs::path& w) {
         // 601 levels of JSON pass the parser, so here the limit of 256 object levels must do the
         // refusing.
         const fs::path assets = assetsWith(w, {{"Deep", deepTemplate(300)}});
         return headless(w, {"--assets", assets.string(), "--scene", "Hostile/Deep"});
       },
       2, "Hostile/Deep.json: /children/0(/children/0)+: objects nested more than 256 levels deep \\(template chain Hostile/Deep\\)"},
      {"template: 257 levels are refused, 256 are fine",
       [](const fs::path& w) {
         // The leaf adds a level: 256 makes 257 and is refused, 255 makes exactly 256 and passes.
         // The pattern's "1 problem" proves that Fine was not reported too.
         return std::vector<std::string>{"check-assets", "--assets",
                                         onlyThese(w, {{"Deep", deepTemplate(256)}, {"Fine", deepTemplate(255)}}).string()};
       },
       1, "^Deep.json: [^\\n]*nested more than 256 levels[^\\n]*\\ndogwork: 1 problem"},
      {"template: 200,000-deep field value",
       [](const fs::path& w) {
         return std::vector<std::string>{"check-assets", "--assets",
                                         onlyThese(w, {{"Field", "{\"name\": \"x\", \"position\": " + nested(200000) + "}"}}).string()};
       },
       1, "Field.json: /: malformed JSON at line 1, column \\d+: nested deeper than 1024"},
      {"template: ten templates each nesting ten copies of the next",
       [](const fs::path& w) {
         std::vector<std::pair<std::string, std::string>> chain;
         // Tiny files with a huge expansion: T0 stands for 10^9 leaves. T5 comes to 1 + 10 + 100 +
         // 1000 + 10,000 = 11,111 objects and stays under 20000, while T4 with 111,111 does not.
         for (int i = 0; i < 10; ++i) {
           std::string children;
           for (int k = 0; k < 10; ++k) children += (k ? ", " : "") + std::string("{\"template\": \"T") + std::to_string(i + 1) + "\"}";
           // The last template is a plain leaf, so its children text, which names a T10 that is
           // never written, is dropped.
           chain.push_back({"T" + std::to_string(i), i == 9 ? "{\"name\": \"leaf\"}" : "{\"name\": \"t\", \"children\": [" + children + "]}"});
         }
         return std::vector<std::string>{"check-assets", "--assets", onlyThese(w, chain).string()};
       },
       1, "more than 20000 objects in one template \\(template chain T\\d -> T\\d -> T\\d"},
      {"template: numbers out of their field's range",
       [](const fs::path& w) {
         // The layer is 2^32, which would turn into 0 in 32 bits. All three fields must be
         // reported in one pass, and the pattern uses (.|\n)* to reach across lines.
         return std::vector<std::string>{"check-assets", "--assets",
                                         onlyThese(w, {{"Numbers", R"({"name": "x", "position": [1e39, 0, 0], "layer": 4294967296,
                                                                      "scale": -1e39})"}}).string()};
       },
       1, "/layer: expected integer of the int range, got integer 4294967296(.|\\n)*/position: expected 3-vector(.|\\n)*/scale:"},
      // ---- animations ----
      {"animation: 200,000 levels deep",
       [](const fs::path& w) {
         return std::vector<std::string>{"check-assets", "--assets",
                                         onlyThese(w, {{"animations/Deep", "{\"clips\": " + nested(200000) + "}"}}).string()};
       },
       1, "animations/Deep.json: /: not valid JSON: .*nested deeper than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder is numbered by the case's place in the table, which works only while c is a
    // reference into it.
    TempDir work(std::string("hostile-") + std::to_string(&c - cases.data()));
    fs::create_directories(work / "data");
    const std::vector<std::string> args = c.setup(work.path());
    // Through a shell for the control cases' stdin; the plain build under a 1 GB address-space cap.
    std::string command = kSanitized ? "" : "prlimit --as=1073741824 ";
    // The cap is left out under AddressSanitizer, which reserves far more than 1 GB of address
    // space for its shadow memory.
    command += "'" + binary() + "'";
    // Every argument is put in single quotes except a lone "<", so setups must not return text
    // containing a single quote.
    for (const std::string& a : args) command += a == "<" ? " <" : " '" + a + "'";
    command += " > '" + (work / "out.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string output = readText(work / "out.txt");
    ASSERT_TRUE(WIFEXITED(status)) << output.substr(0, 2000);
    const int code = WEXITSTATUS(status);
    // The shell turns a child's death by signal n into exit code 128 + n, 139 for a segmentation
    // fault, so WIFEXITED alone would not notice it.
    EXPECT_LT(code, 128) << "ended by a signal\n" << output.substr(0, 2000);
    EXPECT_EQ(code, c.exitCode) << output.substr(0, 2000);
    EXPECT_TRUE(dw::testing::containsMatch(output, c.says)) << "expected /" << c.says << "/ in\n" << output.substr(0, 2000);
    // A value nested 200,000 deep is 400,001 characters long, so echoing it once would break this
    // limit.
    EXPECT_LT(output.size(), 200000u) << "a message echoes the bad value";
    if (c.after) c.after(work.path());
  }
}

}  // namespace
}  // namespace dw::reliability
