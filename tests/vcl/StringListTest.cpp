/*
 * Exercises TStringList, TList and TThreadList through their public calls: parsing and joining
 * comma text, splitting lines, name=value lookups, sorted insertion, file round trips and index
 * errors. String contents are mostly compared as whole vectors through Items, so a wrong count,
 * order or value fails the same assertion. Several tests change one list step by step, so an
 * expectation depends on the indexes and settings left by the lines before it.
 */
#include "BaseTestSupport.h"

#include "vcl/Classes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::string> Items(const TStringList& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) {
        out.push_back(list[i].str());
    }
    return out;
}

using Strings = std::vector<std::string>;

// Commas and blanks both separate, but a comma can also create an empty item: "a,,b" gives three
// items, "a,  b" only two. A comma as the last character adds an empty item, yet "a, " does not.
// Inside quotes a doubled quote stands for one; the closing quote ends the item even without a
// separator, and an unclosed one runs to the end of the text.
TEST(StringList, CommaTextSplit) {
    const struct {
        const char* text;
        Strings items;
    } cases[] = {
        {"1,6,11", {"1", "6", "11"}},
        {"1 6\t11", {"1", "6", "11"}},
        {"  a , b  ", {"a", "b"}},
        {"a,  b", {"a", "b"}},
        {"\"Home AP\",x", {"Home AP", "x"}},
        {"\"a,b\" c", {"a,b", "c"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"a,,b", {"a", "", "b"}},
        {",a", {"", "a"}},
        {"a,", {"a", ""}},
        {"a, ", {"a"}},
        {"\"\"", {""}},
        {"", {}},
        {"   ", {}},
        {"\"ab\"cd", {"ab", "cd"}},
        {"\"unclosed, here", {"unclosed, here"}},
        {"x\r\ny", {"x", "y"}},
    };
    for (const auto& c : cases) {
        TStringList list;
        // A leftover item shows that SetCommaText replaces the contents; without it the cases that
        // expect no items would pass even if nothing were cleared.
        list.Add("stale");
        list.SetCommaText(c.text);
        EXPECT_EQ(Items(list), c.items) << "text: " << c.text;
    }
}

// A lone empty item is written as a pair of quotes, because the empty text already means a list
// without items. With two items the comma is enough: "a" and "" become "a,".
TEST(StringList, CommaTextJoinRoundTrips) {
    const struct {
        Strings items;
        const char* text;
    } cases[] = {
        {{"1", "6", "11"}, "1,6,11"},
        {{"Home AP", "x"}, "\"Home AP\",x"},
        {{"a,b"}, "\"a,b\""},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{"tab\there"}, "\"tab\there\""},
        {{""}, "\"\""},
        {{"a", ""}, "a,"},
        {{"", "a"}, ",a"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        TStringList list;
        for (const std::string& item : c.items) {
            list.Add(AnsiString(item));
        }
        EXPECT_EQ(list.CommaText(), c.text);
        TStringList back;
        back.SetCommaText(list.CommaText());
        EXPECT_EQ(Items(back), c.items) << "text: " << c.text;
    }
}

TEST(StringList, NamesValuesAndLookupsIgnoreCase) {
    TStringList list;
    list.Add("ProfileName=Home");
    // The name ends at the first equals sign, so the value here is "a=b".
    list.Add("SSID=a=b");
    list.Add("NoEquals");
    EXPECT_EQ(list.IndexOf("noequals"), 2);
    EXPECT_EQ(list.IndexOf("Home"), -1);
    EXPECT_EQ(list.Values("ssid"), "a=b");
    EXPECT_EQ(list.Names(1), "SSID");
    EXPECT_EQ(list.Names(2), "");
    EXPECT_EQ(list.Values("NoEquals"), "");
    list.SetValue("profilename", "Office");
    EXPECT_EQ(list.Values("ProfileName"), "Office");
    EXPECT_EQ(list.Count(), 3) << "an existing name is replaced, not added";
    list.SetValue("Channel", "6");
    EXPECT_EQ(list.IndexOfName("CHANNEL"), 3);
    // An empty value removes the entry instead of storing "SSID=".
    list.SetValue("SSID", "");
    EXPECT_EQ(list.IndexOfName("SSID"), -1);
    EXPECT_THROW(list.Strings(4), EStringListError);
    EXPECT_THROW(list.Delete(-1), EStringListError);
}

// CR LF counts as one line end, a lone CR or LF as one each, so "d\n\ne" holds an empty line. A
// final line end closes the last line and does not open another.
TEST(StringList, TextSplitsEveryLineEnding) {
    TStringList list;
    list.SetText("a\r\nb\nc\rd\n\ne");
    EXPECT_EQ(Items(list), (Strings{"a", "b", "c", "d", "", "e"}));
    list.SetText("one\n");
    EXPECT_EQ(Items(list), (Strings{"one"}));
    EXPECT_EQ(list.Text(), "one\n");
}

TEST(StringList, SortedListKeepsOrderAndHonoursDuplicates) {
    TStringList list;
    list.SetSorted(true);
    int dummy = 0;
    list.AddObject("beta", &dummy);
    list.Add("Alpha");
    list.Add("gamma");
    EXPECT_EQ(Items(list), (Strings{"Alpha", "beta", "gamma"}));
    // The object moves with its string: beta went in at index 0 and was pushed to 1 by Alpha.
    EXPECT_EQ(list.Objects(1), &dummy);
    EXPECT_EQ(list.Add("ALPHA"), 0) << "dupIgnore answers the existing index";
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.IndexOf("GAMMA"), 2);
    list.SetDuplicates(dupError);
    EXPECT_THROW(list.Add("Beta"), EStringListError);
    list.SetDuplicates(dupAccept);
    list.Add("Beta");
    EXPECT_EQ(list.Count(), 4);
    // A sorted list chooses positions itself, so Insert is refused even for a new string.
    EXPECT_THROW(list.Insert(0, "x"), EStringListError);
}

TEST(StringList, FilesRoundTripAndMissingFileRaises) {
    ScratchDir dir;
    TStringList list;
    list.Add("first");
    list.Add("");
    list.Add("third");
    list.SaveToFile(dir.File("list.txt").c_str());
    TStringList back;
    back.LoadFromFile(dir.File("list.txt").c_str());
    EXPECT_EQ(Items(back), Items(list));
    // The byte order mark must not become part of the first item. The letter x is no hex digit, so
    // the last escape ends before it.
    WriteWhole(dir.File("bom.txt"), "\xEF\xBB\xBFx\r\ny\r\n");
    back.LoadFromFile(dir.File("bom.txt").c_str());
    EXPECT_EQ(Items(back), (Strings{"x", "y"}));
    EXPECT_THROW(back.LoadFromFile(dir.File("missing.txt").c_str()), EFOpenError);
    EXPECT_THROW(list.SaveToFile(dir.File("no/such/dir.txt").c_str()), EFCreateError);
}

TEST(List, MoveExchangeAndBounds) {
    int a = 0, b = 0, c = 0;
    TList list;
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    // The order goes from a, b, c to b, c, a; the exchange below then makes it c, b, a.
    list.Move(0, 2);
    EXPECT_EQ(list[0], &b);
    EXPECT_EQ(list[2], &a);
    list.Exchange(0, 1);
    EXPECT_EQ(list.First(), &c);
    EXPECT_EQ(list.Remove(&b), 1);
    EXPECT_EQ(list.Remove(&b), -1);
    // Two items are left, so index 2 is past the last one and 3 is beyond even the end position
    // for Insert.
    EXPECT_THROW(list.Items(2), EListError);
    EXPECT_THROW(list.Insert(3, &a), EListError);

    TThreadList shared;
    shared.Add(&a);
    shared.Add(&a);
    TList* locked = shared.LockList();
    EXPECT_EQ(locked->Count(), 1) << "a thread list ignores duplicates by default";
    shared.UnlockList();
}

} // namespace
