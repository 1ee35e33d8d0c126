/*
 * Checks which texts is_api_reply takes for a reply of the web API. A table pairs each reply with
 * the expected answer, and one test walks through it; a second test covers an embedded NUL. The
 * rows show a match on fixed text and not an XML parse: other quotes or an upper-case encoding
 * fail, while text around the document passes.
 */
#include "client/webapi/reply_pattern.h"

#include <gtest/gtest.h>

namespace {

// Has no line feed at its end, so that each row can choose the line break that follows: none, one,
// several, or CR LF.
const char* const decl = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

struct reply_case {
  const char* name;
  std::string reply;
  bool passes;
};

const reply_case cases[] = {
    {"declaration, line feed, root with status", std::string(decl) + "\n<root><status>true</status></root>", true},
    {"no line feed after the declaration", std::string(decl) + "<root><status>1</status></root>", true},
    {"several line feeds", std::string(decl) + "\n\n\n<root>\n<a/>\n</root>", true},
    {"CR LF after the declaration", std::string(decl) + "\r\n<root><status>1</status></root>", false},
    {"upper-case encoding", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><a/></root>", false},
    {"single quotes", "<?xml version='1.0' encoding='utf-8'?>\n<root><a/></root>", false},
    {"no declaration", "<root><status>1</status></root>", false},
    {"JSON", "{\"access_token\":\"x\"}", false},
    {"space before </root>", std::string(decl) + "\n<root><a>1</a> </root>", false},
    {"line feed before </root>", std::string(decl) + "\n<root><a>1</a>\n</root>", true},
    {"text after </root>", std::string(decl) + "\n<root><a>1</a></root>\ntrailing text", true},
    {"text before the declaration", std::string("garbage") + decl + "\n<root></root>", true},
    {"letter between 1 and 0", "<?xml version=\"1x0\" encoding=\"utf-8\"?>\n<root><a/></root>", true},
    {"self-closing root", std::string(decl) + "\n<root/>", false},
    {"empty root", std::string(decl) + "\n<root></root>", true},
    {"line breaks inside the root", std::string(decl) + "\n<root>\n<data>\n<item>a\nb</item>\n</data>\n</root>", true},
    {"empty reply", "", false},
};

TEST(ReplyPattern, Table) {
  for (const reply_case& c : cases)
    EXPECT_EQ(qel::is_api_reply(c.reply.c_str()), c.passes) << c.name;
}

// The string object holds the complete document, but c_str hands over a pointer whose text ends at
// the NUL, before the closing root tag.
TEST(ReplyPattern, StopsAtTheFirstNul) {
  const std::string reply = std::string(decl) + "\n<root><a/>" + '\0' + "</root>";
  EXPECT_FALSE(qel::is_api_reply(reply.c_str()));
}

}  // namespace
