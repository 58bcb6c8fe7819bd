// The processor's parameters as a CLAP host sees them, checked against what the VST3 module shows.

#include "ClapTestSupport.h"

#include <set>

namespace quillet::claptest
{
// Pairs each CLAP parameter with the VST3 parameter at the same index and checks that name,
// identifier, flags, default value, default and current texts, and range all agree, so the two
// formats must list parameters in the same order.
TEST (ClapParams, ListsTheSameParametersAsTheVst3ModuleWithTheirTexts)
{
    ClapTestHost clap (builtModule());
    ASSERT_TRUE (clap.create());
    auto vst3 = loadVst3();
    ASSERT_NE (vst3, nullptr);

    const auto params = clap.listParams();
    const auto reference = vst3->listParameters();

    ASSERT_EQ (params.size(), 155u);
    // The VST3 layer adds its own bypass at the end; the CLAP layer adds none.
    ASSERT_GE (reference.size(), params.size());

    std::set<clap_id> ids;

    // The loop runs over the CLAP count only, so the VST3 layer's extra trailing entry is never
    // compared, and the size check above keeps reference[i] in range.
    for (size_t i = 0; i < params.size(); ++i)
    {
        const auto& p = params[i];
        const auto& r = reference[i];
        SCOPED_TRACE (p.name);

        EXPECT_EQ (p.name, r.name.toStdString());
        // CLAP identifiers are numbers and VST3 identifiers are texts, so the CLAP id written in
        // decimal must equal the VST3 id string.
        EXPECT_EQ (std::to_string (p.id), r.id.toStdString()) << "the same identifier in both formats";
        // std::set::insert returns false in .second when the id is already present, which catches
        // a repeated id.
        EXPECT_TRUE (ids.insert (p.id).second) << "identifiers are unique";
        EXPECT_EQ (p.flags & CLAP_PARAM_IS_BYPASS, 0u);
        EXPECT_NE (p.flags & CLAP_PARAM_IS_AUTOMATABLE, 0u);

        // On a freshly created instance the current value must equal the default the parameter
        // declares.
        EXPECT_DOUBLE_EQ (clap.getValue (p.id), p.defaultValue);
        EXPECT_EQ (clap.valueToText (p.id, p.defaultValue), r.defaultText.toStdString());
        // This compares current values, not defaults: the CLAP text of the current value must
        // equal the text the VST3 module shows now.
        EXPECT_EQ (clap.valueToText (p.id, clap.getValue (p.id)), r.text.toStdString());

        // Stepped parameters use plain step indices, so a switch with numSteps 2 spans 0 to 1.
        // Every other parameter spans the normalised range 0 to 1.
        if ((p.flags & CLAP_PARAM_IS_STEPPED) != 0)
        {
            EXPECT_EQ (p.minValue, 0.0);
            EXPECT_EQ (p.maxValue, (double) (r.numSteps - 1));
        }
        else
        {
            EXPECT_EQ (p.minValue, 0.0);
            EXPECT_EQ (p.maxValue, 1.0);
        }
    }

    // "DSPBypass" is the processor's own on switch, not a host bypass.
    EXPECT_NE (clap.idOf ("DSPBypass"), CLAP_INVALID_ID);
}

// Each text is applied through both formats: to CLAP by converting it to a value and flushing that
// value, and to VST3 by setting the text directly. The CLAP text of the resulting value must then
// match the VST3 text.
TEST (ClapParams, TextsRoundTripThroughTheParametersOwnFunctions)
{
    ClapTestHost clap (builtModule());
    ASSERT_TRUE (clap.create());
    auto vst3 = loadVst3();
    ASSERT_NE (vst3, nullptr);

    // In order: the echo time's text depends on the sync switch set just before it.
    const std::vector<std::pair<std::string, std::string>> cases {
        { "Echo Sync", "FREE" },
        { "Echo Time", "250 ms" },
        { "Echo Tail", "50" },
        { "Echo Mix", "75" },
        { "Echo Ping Pong", "PING PONG" },
        { "Echo Tap 7 Pan Flip", "SWAPPED" },
        { "Echo Steps", "12" },
        { "LFO 2 Rate", "3" },
    };

    for (const auto& [name, text] : cases)
    {
        SCOPED_TRACE (name + " = " + text);
        const auto id = clap.idOf (name);
        ASSERT_NE (id, CLAP_INVALID_ID);

        // The value starts at -1, outside every range, so a conversion that reports success
        // without writing a value would stand out.
        double value = -1.0;
        ASSERT_TRUE (clap.textToValue (id, text, value));

        InputEvents events;
        events.addParamValue (id, value);
        // The flush applies the value to the instance outside processing, so getValue reads back
        // the new value and not the old one.
        clap.flushValues (events);

        ASSERT_TRUE (vst3->setParameterText (name, text));
        EXPECT_EQ (clap.valueToText (id, clap.getValue (id)), vst3->getParameterText (name).toStdString());
    }
}

TEST (ClapParams, RefusesUnknownIdsAndBadArguments)
{
    ClapTestHost clap (builtModule());
    ASSERT_TRUE (clap.create());
    const auto* params = clap.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    ASSERT_NE (params, nullptr);

    // The search steps upward from 12345 and stops at the first id for which getValue gives a
    // negative result, which the loop treats as an id the plug-in never listed.
    clap_id unknown = 12345;
    while (clap.getValue (unknown) >= 0.0)
        ++unknown;

    double value = 0.0;
    char text[64] {};
    clap_param_info_t info {};

    EXPECT_FALSE (params->get_value (clap.plugin, unknown, &value));
    EXPECT_FALSE (params->value_to_text (clap.plugin, unknown, 0.5, text, sizeof (text)));
    EXPECT_FALSE (params->text_to_value (clap.plugin, unknown, "1", &value));
    // get_info takes an index, not an id. With 155 parameters, index 155 is one past the last.
    EXPECT_FALSE (params->get_info (clap.plugin, 155, &info));
    EXPECT_FALSE (params->get_info (clap.plugin, 0, nullptr));

    const auto mix = clap.idOf ("Echo Mix");
    EXPECT_FALSE (params->text_to_value (clap.plugin, mix, nullptr, &value));
    EXPECT_FALSE (params->value_to_text (clap.plugin, mix, 0.5, nullptr, 10));
    // A NaN value cannot be turned into text, so the call is refused.
    EXPECT_FALSE (params->value_to_text (clap.plugin, mix, std::nan (""), text, sizeof (text)));

    // A tiny buffer gets a cut, terminated text.
    char small[4] { 'x', 'x', 'x', 'x' };
    // All four bytes start as 'x', so a zero in small[3] shows that the text was cut to three
    // characters and then terminated.
    EXPECT_TRUE (params->value_to_text (clap.plugin, mix, 0.5, small, sizeof (small)));
    EXPECT_EQ (small[3], '\0');
}
// Each malformed or oversized text must be refused, must leave the output at -1, and must leave
// the parameter unchanged. A valid text is converted afterwards to show that the refusals did not
// break the conversion.
TEST (ClapParams, HostTextThatIsNotWholeUtf8IsRefused)
{
    ClapTestHost clap (builtModule());
    ASSERT_TRUE (clap.create());
    const auto* params = clap.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    const auto mix = clap.idOf ("Echo Mix");
    const auto before = clap.getValue (mix);

    const std::string letters (200, 'a');
    const std::string cases[] = {
        "\x80" + letters,                 // a lone continuation byte
        "5\xC3",                         // a sequence cut short at the end
        "5\xE2\x82" + letters,           // cut short before letters
        "\xF8\x88\x80\x80\x80" + letters, // a five-byte form
        "\xFF\xFE",
        std::string (5000, '5'),         // longer than any parameter text
    };

    for (const auto& text : cases)
    {
        double value = -1.0;
        EXPECT_FALSE (params->text_to_value (clap.plugin, mix, text.c_str(), &value)) << text.size() << " bytes";
        EXPECT_EQ (value, -1.0);
    }

    EXPECT_EQ (clap.getValue (mix), before);

    double value = 0.0;
    // "50" becomes 0.5, so Echo Mix text runs from 0 to 100 over the normalised range from 0 to 1.
    ASSERT_TRUE (params->text_to_value (clap.plugin, mix, "50", &value));
    EXPECT_DOUBLE_EQ (value, 0.5);
}

TEST (ClapParams, TextWithoutANumberGivesTheCurrentValue)
{
    ClapTestHost clap (builtModule());
    ASSERT_TRUE (clap.create());

    // The list covers a time, a percentage, a count, a choice list and a switch, so every kind of
    // text parser gets text with no number in it.
    for (const auto* name : { "Echo Time", "Echo Mix", "Echo Tap Count", "LFO 2 Destination", "Echo Pendulum" })
    {
        const auto id = clap.idOf (name);
        const auto current = clap.getValue (id);

        // The empty string and a bare unit such as "ms" count as having no number, just like
        // letters do.
        for (const auto* typed : { "abc", "", "ms" })
        {
            double value = -1.0;
            ASSERT_TRUE (clap.textToValue (id, typed, value)) << name;
            EXPECT_DOUBLE_EQ (value, current) << name << " typed \"" << typed << "\"";
        }
    }
}
} // namespace quillet::claptest
