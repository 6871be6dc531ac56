/*
 * Fills small templates with fill_markup and compares the resulting HTML in full. Plain text is
 * escaped on its way into a hole, Markup goes in unchanged, and filled text is not scanned for
 * further holes.
 */
#include "ui/runtime/markup.h"

#include <gtest/gtest.h>

namespace tarnwick::ui {
namespace {

// The quote in the title must not end the attribute, so it becomes &quot; even the equals sign is
// escaped.
TEST(Markup, EveryTextInAHoleIsEscapedWhereverItStands) {
  const Markup markup = fill_markup(R"~(<p title="{{title}}">{{text}}</p>)~",
                                    {{"title", R"~(x" onclick="steal())~"}, {"text", "<b>&'</b>"}});
  EXPECT_EQ(markup.html(),
            R"~(<p title="x&quot; onclick&equals;&quot;steal()">&lt;b&gt;&amp;&apos;&lt;/b&gt;</p>)~");
}

TEST(Markup, MarkupFromTemplatesGoesInAsItIsAndHolesRepeat) {
  Markup rows;
  // Passed on as a string, these rows would show their tags as text.
  for (const char* name : {"a", "b"}) rows += fill_markup("<li id=\"{{name}}\">{{name}}</li>", {{"name", name}});
  EXPECT_EQ(fill_markup("<ul>{{rows}}</ul>", {{"rows", rows}}).html(),
            R"~(<ul><li id="a">a</li><li id="b">b</li></ul>)~");
}

TEST(Markup, TextIsFilledOnceAndNeverReadAsATemplate) {
  // A second pass over the filled text would give "11".
  EXPECT_EQ(fill_markup("{{a}}{{b}}", {{"a", "{{b}}"}, {"b", "1"}}).html(), "{{b}}1");
}

TEST(Markup, UnfilledHolesAndStrayBracesStayAsWritten) {
  // Templates must be literals, so the cases are written out rather than looped over.
  EXPECT_EQ(fill_markup("<p>{{missing}}</p>", {{"x", "y"}}).html(), "<p>{{missing}}</p>");
  EXPECT_EQ(fill_markup(R"~(placeholder="{&quot;a&quot;}")~").html(), R"~(placeholder="{&quot;a&quot;}")~");
  EXPECT_EQ(fill_markup("open {{ only", {{"x", "y"}}).html(), "open {{ only");
  EXPECT_EQ(fill_markup("").html(), "");
}

}  // namespace
}  // namespace tarnwick::ui
