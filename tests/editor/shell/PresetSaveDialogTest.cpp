// The save button through JUCE's own save dialog on a real display (the one the window shows on
// Linux, whether or not zenity or kdialog is installed): keys typed into the name box and the Save button
// pressed through the dialog's window, as a user does. Runs under Xvfb only (ctest hands the
// display over in QUILLET_WINDOW_DISPLAY); without a display the test skips.

#include "support/EditorFixture.h"
#include "support/MenuText.h"
#include "support/RecordingLauncher.h"
#include "support/TestHome.h"

#include "state/PresetFileFormat.h"

#include <X11/Xlib.h>
#undef KeyPress // an X event type; JUCE's class is meant below

using namespace quillet::test;

namespace
{
// Without a window manager the server lacks some atoms that window code asks for.
int ignoreXError (Display*, XErrorEvent*) { return 0; }

template <typename Type>
Type* findChild (juce::Component& parent, const std::function<bool (Type&)>& matches = [] (Type&) { return true; })
{
    for (auto* child : parent.getChildren())
    {
        if (auto* typed = dynamic_cast<Type*> (child); typed != nullptr && matches (*typed))
            return typed;

        if (auto* found = findChild<Type> (*child, matches))
            return found;
    }

    return nullptr;
}

/** The window on screen that holds the modal state, when it is of that type. */
template <typename Type>
Type* modalWindow()
{
    auto* modal = dynamic_cast<Type*> (juce::Component::getCurrentlyModalComponent());
    return modal != nullptr && modal->isShowing() ? modal : nullptr;
}

bool fileDialogOnScreen()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (dynamic_cast<juce::FileChooserDialogBox*> (desktop.getComponent (i)) != nullptr)
            return true;

    return false;
}

/** A left click at the centre of a component, through its window's peer. */
void clickThroughPeer (juce::Component& target)
{
    auto* peer = target.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto at = peer->getComponent().getLocalPoint (&target, target.getLocalBounds().getCentre().toFloat());
    const auto time = juce::Time::currentTimeMillis();
    const auto mouse = juce::MouseInputSource::InputSourceType::mouse;

    peer->handleMouseEvent (mouse, at, {}, juce::MouseInputSource::defaultPressure, 0.0f, time);
    peer->handleMouseEvent (mouse, at, juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure, 0.0f, time + 1);
    peer->handleMouseEvent (mouse, at, {}, juce::MouseInputSource::defaultPressure, 0.0f, time + 2);
    juce::ModifierKeys::currentModifiers = {};
}

/** Replaces the name box's text by typing, as keys reaching the dialog's window. */
void typeName (juce::TextEditor& box, const juce::String& name)
{
    auto* peer = box.getPeer();
    ASSERT_NE (peer, nullptr);
    box.grabKeyboardFocus();
    ASSERT_TRUE (pumpUntil ([&] { return box.hasKeyboardFocus (false); }));
    box.selectAll();

    for (auto character : name)
        peer->handleKeyPress (juce::KeyPress ((int) character, {}, character));
}

struct SaveDialog
{
    juce::FileChooserDialogBox* box = nullptr;
    juce::FileBrowserComponent* browser = nullptr;
    juce::TextEditor* nameBox = nullptr;
    juce::TextButton* saveButton = nullptr;
};

SaveDialog waitForSaveDialog()
{
    SaveDialog dialog;

    if (! pumpUntil ([&] { return (dialog.box = modalWindow<juce::FileChooserDialogBox>()) != nullptr; }))
        return {};

    dialog.browser = findChild<juce::FileBrowserComponent> (*dialog.box);
    dialog.nameBox = findChild<juce::TextEditor> (*dialog.browser, [] (juce::TextEditor& e) { return ! e.isReadOnly() && e.getName().isEmpty() && e.isVisible(); });
    dialog.saveButton = findChild<juce::TextButton> (*dialog.box, [] (juce::TextButton& b) { return b.getButtonText() == "Save"; });
    return dialog;
}
} // namespace

TEST (PresetSaveDialog, FirstSaveOnAFreshInstallThroughJucesOwnDialog)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "runs under Xvfb only";

    XSetErrorHandler (ignoreXError);
    quillet::test::clearMakerFolder();
    {
        EditorFixture f;
        auto& window = f.openEditor().getWindow();
        auto& processor = *f.processor;
        auto& selector = window.getPresetSelector();
        const auto user = PluginPaths ("Quillet", "Corvane").presetsFolder().getChildFile ("User");
        ASSERT_EQ (processor.getCurrentPresetName(), quillet::presetfile::initPresetName);
        ASSERT_FALSE (user.exists());

        // The dialog opens in the user folder with a preset file name.
        Mouse (window.getSaveButton()).click (5.0f, 5.0f);
        auto dialog = waitForSaveDialog();
        ASSERT_NE (dialog.box, nullptr);
        ASSERT_NE (dialog.nameBox, nullptr);
        ASSERT_NE (dialog.saveButton, nullptr);
        EXPECT_EQ (dialog.browser->getRoot(), user);
        EXPECT_EQ (dialog.nameBox->getText(), "Preset 1.qzp");

        typeName (*dialog.nameBox, "Echo C");
        EXPECT_EQ (dialog.browser->getSelectedFile (0), user.getChildFile ("Echo C"));
        clickThroughPeer (*dialog.saveButton);

        const auto saved = user.getChildFile ("Echo C.qzp");
        ASSERT_TRUE (pumpUntil ([&] { return processor.getCurrentPresetName() == saved.getFullPathName(); }));
        EXPECT_TRUE (saved.existsAsFile());
        EXPECT_FALSE (user.getChildFile ("Echo C").exists());
        EXPECT_EQ (selector.getShownName(), "Echo C");
        EXPECT_EQ (selector.getCurrentPresetPath(), saved.getFullPathName());
        EXPECT_TRUE (quillet::test::describeMenu (selector.getPresetMenu()).contains ("User[Echo C*]"));
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr) << "nothing was asked";

        // The same name again: one question, the window's own, once the dialog has closed.
        setPlain (processor.echoMix, 0.25f);
        const auto before = saved.loadFileAsString();
        Mouse (window.getSaveButton()).click (5.0f, 5.0f);
        dialog = waitForSaveDialog();
        ASSERT_NE (dialog.box, nullptr);
        EXPECT_EQ (dialog.nameBox->getText(), "Echo C.qzp");
        clickThroughPeer (*dialog.saveButton);

        juce::AlertWindow* question = nullptr;
        ASSERT_TRUE (pumpUntil ([&] { return (question = modalWindow<juce::AlertWindow>()) != nullptr; }));
        EXPECT_EQ (question->getName(), "Replace Preset");
        EXPECT_FALSE (fileDialogOnScreen()) << "the dialog asked first";
        EXPECT_EQ (saved.loadFileAsString(), before);

        auto* replace = findChild<juce::TextButton> (*question, [] (juce::TextButton& b) { return b.getButtonText() == "Replace"; });
        ASSERT_NE (replace, nullptr);
        clickThroughPeer (*replace);
        ASSERT_TRUE (pumpUntil ([&] { return saved.loadFileAsString() != before; }));
        EXPECT_TRUE (pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
        const auto written = juce::XmlDocument::parse (saved);
        ASSERT_NE (written, nullptr);
        EXPECT_NEAR (written->getDoubleAttribute ("EchoMix"), processor.echoMix->getValue(), 1.0e-6);
    }
    quillet::test::clearMakerFolder();
    juce::ModifierKeys::currentModifiers = {};
}
