// The news document on its own: version comparison, the update entry, the refusal
// of hostile or oversized documents, and which links an entry may open.

#include <gtest/gtest.h>

#include "notifications/NotificationDocument.h"

using vornel::NotificationDocument::compareVersions;
using vornel::NotificationDocument::parse;

namespace
{
    // The version and kind become attributes of a self-closing root element.
    juce::String newsDocument (const juce::String& version, const juce::String& kind)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CorvaneNews latestVersion=\"" + version
             + "\" updateKind=\"" + kind + "\"/>\n";
    }
}

TEST (NotificationsDocument, VersionsComparedPartByPartAgainstTheProductVersion)
{
    // compareVersions is true only when the first version is newer than the second. Missing or
    // extra zero parts compare equal, so "1.0" and "1.0.00" are not newer. An empty part still
    // lets a later part win, as in "1..1". Suffixes, prefixes and negative parts make a version
    // not newer, and a part too long for any integer still counts as newer.
    const struct { const char* version; bool newer; } cases[] = {
        { "1.0.1", true },   { "1.0", false },      { "1.0.0", false },  { "2", true },
        { "1.0.0.1", true }, { "0.9.9", false },    { "1.0.0-beta", false },
        { "V2.0.0", false }, { "1..1", true },      { "", false },       { " 1.1", true },
        { "1.-1", false },   { "10.0.0", true },    { "1.0.00", false },
        { "99999999999999999999999999.0", true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (compareVersions (c.version, "1.0.0"), c.newer) << "version \"" << c.version << "\"";

    EXPECT_FALSE (compareVersions ("", ""));
    // The argument order matters: the candidate comes first and the installed version second.
    EXPECT_TRUE (compareVersions ("1.0.0", "0.9"));
}

TEST (NotificationsDocument, NewerVersionMakesTheUpdateEntry)
{
    const auto result = parse (newsDocument ("1.2.0", "major-notify"), "1.0.0", {});

    ASSERT_EQ (result.entries.size(), 1u);
    const auto& entry = result.entries.front();
    EXPECT_EQ (entry.title, "New Version Available: v.1.2.0");
    EXPECT_EQ (entry.text, "Log in to your account to download the new version.");
    // Only the start and the end of the link are fixed here.
    EXPECT_TRUE (entry.link.startsWith ("https://"));
    EXPECT_TRUE (entry.link.endsWith ("/account/?source=pni"));
    EXPECT_EQ (entry.kind, "major-notify");
    // The kind carries the "-notify" marker and no kind is remembered, so the entry counts as
    // unseen.
    EXPECT_TRUE (result.raisesUnseen);
}

TEST (NotificationsDocument, UnseenNeedsTheMarkerInTheKind)
{
    // The marker must match exactly, yet a remembered kind that differs only in case still
    // suppresses unseen.
    const struct { const char* kind; const char* remembered; bool raises; } cases[] = {
        { "major-notify", "", true },
        { "major", "", false },
        { "major-NOTIFY", "", false },          // the marker is case-sensitive
        { "major-notify", "MAJOR-NOTIFY", false },
        { "", "", false },
    };

    for (const auto& c : cases)
    {
        const auto result = parse (newsDocument ("2.0", c.kind), "1.0.0", c.remembered);
        // A newer version always makes the entry here; only the unseen flag changes.
        ASSERT_EQ (result.entries.size(), 1u);
        EXPECT_EQ (result.raisesUnseen, c.raises) << "kind \"" << c.kind << "\"";
    }
}

TEST (NotificationsDocument, DocumentsWithoutANewerVersionGiveNoEntries)
{
    // Each document lacks a usable newer version: same version, missing attribute, wrong-case
    // attribute names, another root, a web page, non-XML, or empty.
    const char* documents[] = {
        "<CorvaneNews latestVersion=\"1.0.0\" updateKind=\"x-notify\"/>",
        "<CorvaneNews updateKind=\"x-notify\"/>",
        "<corvanenews latestversion=\"2.0\"/>",            // attribute names are exact
        "<OtherNews latestVersion=\"2.0\" updateKind=\"x\"/>",
        "<html><body>Service moved</body></html>",
        "not xml at all",
        "",
    };

    for (auto* text : documents)
        EXPECT_TRUE (parse (text, "1.0.0", {}).entries.empty()) << text;

    // The root element's name is compared regardless of case.
    EXPECT_EQ (parse ("<CORVANENEWS latestVersion=\"2.0\"/>", "1.0.0", {}).entries.size(), 1u);
}

TEST (NotificationsDocument, DocumentTypesEntitiesAndOversizedTextsAreRefused)
{
    // A hundred-odd bytes that would expand to gigabytes if entities were honoured.
    juce::String nested = "<?xml version=\"1.0\"?>\n<!DOCTYPE CorvaneNews [\n<!ENTITY a \"aaaaaaaaaa\">\n";
    // Each entity b to j holds ten references to the previous one, so &j; would expand to 10^9
    // copies of a's ten characters.
    for (char c = 'b'; c <= 'j'; ++c)
        nested << "<!ENTITY " << juce::String::charToString (c) << " \"" << juce::String::repeatedString ("&" + juce::String::charToString (c - 1) + ";", 10) << "\">\n";
    nested << "]>\n<CorvaneNews latestVersion=\"2.0.&j;\" updateKind=\"&j;\"/>\n";

    EXPECT_TRUE (parse (nested, "1.0.0", {}).entries.empty());

    const auto external = "<!DOCTYPE CorvaneNews SYSTEM \"file:///etc/passwd\"><CorvaneNews latestVersion=\"2.0\"/>";
    // The root element is valid, so the document type declaration alone causes the refusal.
    EXPECT_TRUE (parse (external, "1.0.0", {}).entries.empty());

    // The padding alone is maximumCacheBytes long, so the whole text exceeds that limit and is
    // refused although it is otherwise valid.
    const auto padding = juce::String::repeatedString (" ", vornel::NotificationDocument::maximumCacheBytes);
    EXPECT_TRUE (parse ("<CorvaneNews latestVersion=\"2.0\"" + padding + "/>", "1.0.0", {}).entries.empty());
}

TEST (NotificationsDocument, OnlyWebAddressesStayOpenable)
{
    // Only http or https addresses survive, trimmed and in any case, as does "#" itself.
    // Everything else becomes "#": empty or scheme-only text, other schemes, bare paths, and text
    // holding quotes, $( ), backticks, spaces or backslashes.
    const struct { const char* link; const char* safe; } cases[] = {
        { "https://www.example.com/account/?source=pni", "https://www.example.com/account/?source=pni" },
        { "http://example.com/a%20b", "http://example.com/a%20b" },
        { "  HTTPS://example.com  ", "HTTPS://example.com" },
        { "#", "#" },
        { "", "#" },
        { "https://", "#" },
        { "file:///etc/passwd", "#" },
        { "javascript:alert(1)", "#" },
        { "ftp://example.com/x", "#" },
        { "/usr/bin/xterm", "#" },
        { "https://example.com/\"; touch /tmp/x; \"", "#" },
        { "https://example.com/$(touch /tmp/x)", "#" },
        { "https://example.com/`id`", "#" },
        { "https://example.com/a b", "#" },
        { "https://example.com/\\x", "#" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (vornel::NotificationEntry::makeSafeLink (c.link), juce::String (c.safe)) << c.link;

    // A trailing newline is trimmed like other surrounding whitespace; a newline inside the
    // address rejects it.
    EXPECT_EQ (vornel::NotificationEntry::makeSafeLink ("https://example.com/\n"), "https://example.com/");
    EXPECT_EQ (vornel::NotificationEntry::makeSafeLink ("https://exa\nmple.com/"), "#");
}
