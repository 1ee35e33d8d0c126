// The DOM machinery and the reading frame: what they find, what they write back,
// and what a reply from the network may not make them do.
#include "client/webapi/album_parser.h"
#include "client/webapi/dom_reading.h"
#include "client/webapi/reply_frame.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <xercesc/dom/DOMDocument.hpp>

#include <string>
#include <vector>

namespace {

namespace x = xercesc;

// Tests put this first in a reply, because XML allows the declaration nowhere but at the very
// start of the text.
const std::string declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// The status text of a reply as the frame reads it; "<none>" when no top
// element was handed to the reader.
std::wstring status_of(const std::string& reply) {
  std::wstring status = L"<none>";
  qel::read_reply(reply, [&status](const x::DOMElement& root, x::DOMImplementation&) {
    status = qel::get_node_text(&root, L"status");
  });
  return status;
}

// The nested "b" stands before its outer namesake in the text, so a depth-first walk meets "inner"
// first; a search of the direct children would give "outer". The text of "d" joins its own pieces
// with those of the nested element: x, y, z. A missing element and an empty one both read as an
// empty string, so telling them apart takes find_first_element.
TEST(DomReading, FindsTheFirstDescendantInDocumentOrder) {
  const std::string reply = declaration +
                            "<root><a><b>inner</b></a><b>outer</b><c/><d>x<e>y</e>z</d></root>";
  qel::read_reply(reply, [](const x::DOMElement& root, x::DOMImplementation&) {
    EXPECT_EQ(L"inner", qel::get_node_text(&root, L"b"));
    EXPECT_EQ(L"", qel::get_node_text(&root, L"c"));
    EXPECT_EQ(L"xyz", qel::get_node_text(&root, L"d"));
    EXPECT_EQ(L"", qel::get_node_text(&root, L"missing"));
    EXPECT_EQ(nullptr, qel::find_first_element(&root, L"missing"));
    EXPECT_EQ(nullptr, qel::find_first_element(&root, L"root"));  // never the element itself
  });
}

TEST(DomReading, TextIsTakenAsTheDomGivesIt) {
  // The parser undoes one level of escaping: "&amp;amp;" arrives as "&amp;" and must not be
  // decoded again. Leading blanks and the newline stay too.
  EXPECT_EQ(L"  a &amp; b\n", status_of(declaration + "<root><status>  a &amp;amp; b\n</status></root>"));
  // U+1F600 lies outside the 16-bit range, so Xerces holds it as a surrogate pair that the
  // conversion to wide text has to keep whole.
  EXPECT_EQ(L"中文 \U0001F600", status_of(declaration + "<root><status>中文 &#x1F600;</status></root>"));
}

TEST(DomReading, SerializeNodeWritesUtf8) {
  std::vector<std::string> items;
  qel::read_reply(declaration + "<root><data><v a=\"1\">标清 &amp; &lt;</v></data></root>",
                  [&items](const x::DOMElement& root, x::DOMImplementation& implementation) {
                    qel::for_each_data_item(root, implementation,
                                            [&items](const std::string& item) { items.push_back(item); });
                  });
  ASSERT_EQ(1u, items.size());
  // The bytes are the UTF-8 form of the two Chinese characters. The ampersand and the less-than
  // sign are escaped again on writing, and no XML declaration comes before the item, so the string
  // is a bare fragment.
  EXPECT_EQ("<v a=\"1\">\xe6\xa0\x87\xe6\xb8\x85 &amp; &lt;</v>", items.front());
}

TEST(DomReading, OnlyElementsOfDataAreItems) {
  const std::string reply = declaration +
                            "<root><status>success</status><data>\n"
                            "<!-- a comment --><album><albumid>a1</albumid></album>"
                            "<?pi x?><![CDATA[text]]>\n<album><albumid>a2</albumid></album></data></root>";
  // Between the two albums lie blanks, a comment, a processing instruction and a CDATA section.
  // None of them may become an item, so the count is 2 and the order is that of the reply.
  const qel::albums_parser parsed(reply);
  ASSERT_EQ(2u, parsed.items.size());
  EXPECT_EQ(L"a1", parsed.items.front()->id);
  EXPECT_EQ(L"a2", parsed.items.back()->id);
}

TEST(DomReading, TopElementIsFoundAfterACommentOrDocumentType) {
  EXPECT_EQ(L"success", status_of("<!-- first --><root><status>success</status></root>"));
  EXPECT_EQ(L"success", status_of(declaration + "<!DOCTYPE root [<!ELEMENT root ANY>]>"
                                                "<root><status>success</status></root>"));
}

TEST(DomReading, NoOutsideResourceIsRead) {
  const boost::filesystem::path dir = qel_test::test_dir();
  // If the entity "f" were fetched, this text would turn up in the status.
  qel_test::write_file(dir / "secret.txt", "LEAK");
  // This DTD declares the entity that the second reply uses, so loading it would put the same word
  // into the status.
  qel_test::write_file(dir / "outside.dtd", "<!ENTITY secret \"LEAK\">");
  const std::string secret = (dir / "secret.txt").string();
  const std::string dtd = (dir / "outside.dtd").string();

  // An external entity is not expanded.
  const std::wstring entity = status_of(declaration + "<!DOCTYPE root [<!ENTITY f SYSTEM \"file://" + secret +
                                        "\">]><root><status>&f;</status></root>");
  EXPECT_EQ(std::wstring::npos, entity.find(L"LEAK"));
  // An external DTD is not loaded: the reply is refused rather than read with it.
  const std::wstring external = status_of(declaration + "<!DOCTYPE root SYSTEM \"file://" + dtd +
                                          "\"><root><status>&secret;</status></root>");
  EXPECT_EQ(std::wstring::npos, external.find(L"LEAK"));
}

TEST(DomReading, EntityExpansionIsBounded) {
  std::string reply = "<?xml version=\"1.0\"?><!DOCTYPE root [<!ENTITY a \"aaaaaaaaaa\">";
  std::string previous = "a";
  // Entity "a" is ten characters long, and each of the nine entities "b" to "j" names the one
  // before it ten times, which gives 10 * 10^9 characters for "j".
  for (char name = 'b'; name <= 'j'; ++name) {
    reply += std::string("<!ENTITY ") + name + " \"";
    for (int i = 0; i < 10; ++i) reply += "&" + previous + ";";
    reply += "\">";
    previous = std::string(1, name);
  }
  reply += "]><root><status>&" + previous + ";</status></root>";
  // Character and predefined references are no entity expansions.
  EXPECT_EQ(std::wstring(2000, L'<'), status_of(declaration + "<root><status>" + [] {
                                        std::string refs;
                                        // Each round adds two references to the same character, so
                                        // 1000 rounds give the 2000 expected above.
                                        for (int i = 0; i < 1000; ++i) refs += "&lt;&#60;";
                                        return refs;
                                      }() + "</status></root>"));
  // 10^10 characters if expanded in full; the limit stops the parse long before.
  EXPECT_LT(status_of(reply).size(), 100000u);
}

TEST(DomReading, ReaderErrorsAreDroppedAfterWhatWasRead) {
  int reached = 0;
  qel::read_reply(declaration + "<root/>", [&reached](const x::DOMElement&, x::DOMImplementation&) {
    ++reached;
    throw std::runtime_error("reader failed");
  });
  // The count proves that the reader was entered once. Reaching this line proves that its
  // exception did not leave read_reply.
  EXPECT_EQ(1, reached);
}

}  // namespace
