#include "notifications/NotificationDocument.h"

#include "state/SafeXml.h"
#include "notifications/ScrambledText.h"

#include <cstdlib>

namespace vornel::NotificationDocument
{
namespace
{
    // The document's names and the account host are kept out of the binary in plain form.
    constexpr ScrambledText rootElementName { "CorvaneNews" };
    constexpr ScrambledText versionAttributeName { "latestVersion" };
    constexpr ScrambledText kindAttributeName { "updateKind" };
    constexpr ScrambledText accountHost { "https://www.corvane.example" };

    // A kind that carries this marker asks for the badge on the notifications button.
    constexpr ScrambledText unseenMarker { "notify" };

    long long leadingNumber (const juce::String& token)
    {
        // Leading blanks, a sign and decimal digits, 0 when there are none; saturates
        // rather than overflowing on absurdly long digit runs.
        return std::strtoll (token.toRawUTF8(), nullptr, 10);
    }
}

bool compareVersions (const juce::String& a, const juce::String& b)
{
    juce::StringArray left, right;
    left.addTokens (a, ".", "");
    right.addTokens (b, ".", "");

    while (left.size() < right.size())  left.add ("0");
    while (right.size() < left.size())  right.add ("0");

    for (int i = 0; i < left.size(); ++i)
    {
        const auto x = leadingNumber (left[i]);
        const auto y = leadingNumber (right[i]);

        if (x != y)
            return x > y;
    }

    return false;
}

juce::String accountPageLink()
{
    return accountHost.toString() + "/account/?source=pni";
}

Result parse (const juce::String& text, const juce::String& productVersion, const juce::String& rememberedKind)
{
    Result result;
    const auto root = safexml::parse (text, maximumCacheBytes);

    if (root == nullptr || ! root->getTagName().equalsIgnoreCase (rootElementName.toString()))
        return result;

    const auto version = root->getStringAttribute (versionAttributeName.toString());
    const auto kind = root->getStringAttribute (kindAttributeName.toString());

    if (compareVersions (version, productVersion))
    {
        result.entries.push_back ({ "New Version Available: v." + version,
                                    "Log in to your account to download the new version.",
                                    accountPageLink(),
                                    kind });

        result.raisesUnseen = kind.contains (unseenMarker.toString()) && ! kind.equalsIgnoreCase (rememberedKind);
    }

    return result;
}

Result parseFile (const juce::File& cacheFile, const juce::String& productVersion, const juce::String& rememberedKind)
{
    juce::String text;

    if (! safexml::readFile (cacheFile, text, maximumCacheBytes))
        return {};

    return parse (text, productVersion, rememberedKind);
}
} // namespace vornel::NotificationDocument
