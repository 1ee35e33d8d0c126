/*
 * Checks an XML document through its whole round: load, select elements by a path of names, change
 * the tree, write it out as UTF-8 and load it again. Elements are handles into the document's
 * tree, so a change made through one shows in the document's text. The last test covers splitting
 * that text around the content of one element, so that a changed child can be written alone and
 * joined to the rest.
 */
#include "platform/xmldom/document.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

namespace {

namespace fs = boost::filesystem;
using platform::xml::document;
using platform::xml::element;
using platform::xml::load_result;

const std::string kSkeleton =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root><History></History></Root>";
// The same document as saved: an empty element becomes an empty-element tag.
const std::string kSkeletonSaved = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root><History/></Root>";

std::vector<std::string> Texts(const std::vector<element>& elements) {
  std::vector<std::string> texts;
  for (const element& e : elements) texts.push_back(e.text());
  return texts;
}

TEST(XmlDom, SelectsByPathsOfNames) {
  document doc;
  ASSERT_TRUE(doc.load_string(
      "<Root><History><Task><ID>a</ID></Task><Other/><Task><ID>b</ID><ID>c</ID></Task></History>"
      "<History><Task><ID>d</ID></Task></History></Root>"));
  EXPECT_EQ(2u, doc.select("Root/History").size());
  // The path goes through both History elements and gives the tasks in document order. The second
  // task has two IDs, so its text is "bc".
  const auto tasks = doc.select("Root/History/Task");
  ASSERT_EQ(3u, tasks.size());
  EXPECT_EQ((std::vector<std::string>{"a", "bc", "d"}), Texts(tasks));
  EXPECT_EQ("b", tasks[1].first_child("ID").text());
  EXPECT_EQ(2u, tasks[1].children("ID").size());
  EXPECT_FALSE(tasks[1].first_child("id"));  // names are case-sensitive
  // A path starts with the name of the root itself; it isn't searched for deeper in the tree.
  EXPECT_TRUE(doc.select("History/Task").empty());
  EXPECT_TRUE(doc.select("Root/Nothing/Task").empty());

  // The text of an element is that of its descendants, without comments or
  // processing instructions.
  ASSERT_TRUE(doc.load_string("<a>x<!--c--><b>y<![CDATA[<z>]]></b><?p q?>w&amp;</a>"));
  EXPECT_EQ("xy<z>w&", doc.root().text());
}

TEST(XmlDom, MalformedOrMissingInputLeavesAnEmptyDocument) {
  const fs::path dir = qel_test::fresh_dir("xml");
  // The cut falls inside the start tag of History, after "<Hist", so the root is never closed.
  qel_test::write_file(dir / "bad.xml", kSkeleton.substr(0, 50));
  qel_test::write_file(dir / "empty.xml", "");
  qel_test::write_file(dir / "good.xml", kSkeleton);

  document doc;
  EXPECT_EQ(load_result::loaded, doc.load_file((dir / "good.xml").string()));
  EXPECT_EQ(1u, doc.select("Root/History").size());
  const struct {
    const char* name;
    load_result result;
  } cases[] = {{"bad.xml", load_result::malformed},
               {"empty.xml", load_result::malformed},
               {"none.xml", load_result::missing},
               {"none/x.xml", load_result::missing},
               {"", load_result::unreadable}};  // the folder itself
  for (const auto& c : cases) {
    // Loaded anew for each case, so that an empty document afterwards proves the failed load
    // dropped the old content.
    ASSERT_EQ(load_result::loaded, doc.load_file((dir / "good.xml").string()));
    EXPECT_EQ(c.result, doc.load_file((dir / c.name).string())) << c.name;
    EXPECT_TRUE(doc.empty()) << c.name;
    EXPECT_TRUE(doc.select("Root/History").empty()) << c.name;
  }
  EXPECT_FALSE(doc.load_string("<a><b></a>"));
  EXPECT_TRUE(doc.empty());
}

TEST(XmlDom, ExternalEntitiesAreNotFetched) {
  const fs::path dir = qel_test::fresh_dir("xml");
  qel_test::write_file(dir / "secret.txt", "secret");
  document doc;
  const std::string text = "<!DOCTYPE Root [<!ENTITY e SYSTEM \"file://" + (dir / "secret.txt").string() +
                           "\">]><Root><ID>&e;</ID></Root>";
  // The result is left unchecked: the parser may accept or refuse the text, as long as the file's
  // content doesn't get into the document.
  doc.load_string(text);
  EXPECT_EQ(std::string::npos, doc.to_string().find("secret"));
}

TEST(XmlDom, BuildsChangesAndWritesUtf8) {
  document doc;
  ASSERT_TRUE(doc.load_string(kSkeleton));
  EXPECT_EQ(kSkeletonSaved, doc.to_string());

  element history = doc.select("Root/History").at(0);
  element task = doc.create_element("Task");
  history.append(task);
  // The task is already in the tree; children added to it now still show up in the document.
  for (const char* name : {"ID", "Title", "Empty"}) task.append(doc.create_element(name));
  task.first_child("ID").set_text("a<&>\"b");
  // Holds Chinese text, a character of four UTF-8 bytes, two control characters and a tab. XML 1.0
  // doesn't allow the two controls, so they are dropped on the way out and the result can be
  // loaded again; the tab stays.
  task.first_child("Title").set_text("\xe4\xbb\xbb\xe5\x8a\xa1 \xf0\x9f\x98\x80\x01\x1f\ttab");
  EXPECT_EQ(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root><History><Task><ID>a&lt;&amp;&gt;\"b</ID>"
      "<Title>\xe4\xbb\xbb\xe5\x8a\xa1 \xf0\x9f\x98\x80\ttab</Title><Empty/></Task></History></Root>",
      doc.to_string());

  document again;
  // Loading the written text again shows that the escapes turn back into the same characters.
  ASSERT_TRUE(again.load_string(doc.to_string()));
  const element read = again.select("Root/History/Task").at(0);
  EXPECT_EQ("a<&>\"b", read.first_child("ID").text());
  EXPECT_EQ("\xe4\xbb\xbb\xe5\x8a\xa1 \xf0\x9f\x98\x80\ttab", read.first_child("Title").text());

  EXPECT_TRUE(task.remove(task.first_child("Title")));
  EXPECT_FALSE(task.remove(history));  // not a child
  EXPECT_FALSE(task.first_child("Title"));
  EXPECT_TRUE(history.remove(task));
  // With its last child gone, History is written as an empty-element tag again.
  EXPECT_EQ(kSkeletonSaved, doc.to_string());
}

// The text joined again from a split, with the given texts of the children.
std::string Joined(const platform::xml::content_split& split, const std::vector<std::string>& texts) {
  // The part before the content stops short of the ">" of the start tag, so the tag can still end
  // either way. Without children it ends as "<History/>", and the end tag of the split isn't used.
  if (texts.empty()) return split.before + "/>" + split.after;
  std::string content;
  for (const std::string& text : texts) content += text;
  return split.before + ">" + content + split.end_tag + split.after;
}

TEST(XmlDom, SplitsItsTextAroundTheContentOfAnElement) {
  const struct {
    const char* text;
    const char* parent;  // a path of names; the first element found
  } cases[] = {
      {"<Root><History></History></Root>", "Root/History"},
      {"<Root a=\"1&amp;2\"><Pre>x</Pre><History b='&gt;'>\n  <Task><ID>1</ID></Task>\n  <!-- a note -->\n"
       "  <Task/><![CDATA[c<d]]>text &amp; more<?pi data?></History><Post/></Root>",
       "Root/History"},
      {"<Root><Other><History/></Other><History><Task/></History><History><Task/></History></Root>", "Root/History"},
      {"<Root><A/><B>b</B></Root>", "Root"},
      {"<Root xmlns:p=\"urn:x\"><History><p:Task p:a=\"1\"><p:ID>1</p:ID></p:Task></History></Root>",
       "Root/History"},
      {"<Root><History><Task><ID>\xe4\xbb\xbb</ID></Task></History></Root>", "Root/History/Task"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    document doc;
    ASSERT_TRUE(doc.load_string(c.text));
    // In the third case a History inside Other comes earlier in the text, and another with the
    // same content follows, so the split has to find this very element and can't go by its name or
    // text.
    element parent = doc.select(c.parent).at(0);
    const std::string whole = doc.to_string();
    platform::xml::content_split split;
    ASSERT_TRUE(doc.split_content(parent, split));
    EXPECT_EQ(whole, doc.to_string());  // the tree is as it was
    std::vector<std::string> texts;
    for (const auto& child : split.children) {
      texts.push_back(child.text);
      // A piece may come without a node. Its text still has to be kept in its place, or the join
      // would lose it.
      if (child.node) {
        EXPECT_EQ(child.text, doc.text_of(child.node));
      }
    }
    EXPECT_EQ(whole, Joined(split, texts));

    // A changed or new child written again alone joins to the whole text.
    element changed = doc.create_element("New");
    // Appended as the last child, so its text goes at the end of the list while the rest of the
    // old split stays valid. In the first case the list grows from none to one, and the join
    // changes from "/>" to a start and an end tag.
    parent.append(changed);
    // Quotes, markup characters and a line end: the child written alone must be escaped exactly as
    // in the whole document.
    changed.set_text("a & \"b\" <c> 'd'\r\n");
    texts.push_back(doc.text_of(changed));
    EXPECT_EQ(doc.to_string(), Joined(split, texts));
  }

  document other;
  ASSERT_TRUE(other.load_string("<Root/>"));
  document doc;
  ASSERT_TRUE(doc.load_string("<Root><History/></Root>"));
  platform::xml::content_split split;
  // An element of another document and an empty handle are both refused.
  EXPECT_FALSE(doc.split_content(other.root(), split));  // not of this document
  EXPECT_FALSE(doc.split_content(element(), split));
}

}  // namespace
