// The preset bar's dialogs on a real display: the save dialog, the delete confirmation and the
// save-error alert open over the editor, keep their own size over a small window, and are linked
// (WM_TRANSIENT_FOR) to the top-level window that holds the editor, its own or a host's that it
// is embedded in. With a window manager (ctest starts openbox and says so in
// QUILLET_WINDOW_MANAGER) a raise of that window, as a click on it does, leaves the dialog above
// it while a window without the link goes below. And the alerts' icons inside their boxes.
// Runs under Xvfb only; without a display the tests skip.

#include "support/EditorFixture.h"
#include "support/ScreenReader.h"
#include "support/TestHome.h"

#include "gui/GuiRenderHelpers.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef KeyPress // X event types; JUCE's classes are meant below
#undef Status

using namespace quillet::test;

namespace
{
int ignoreXError (Display*, XErrorEvent*) { return 0; }

/** The test's own connection to the display, to see what the server and the window manager hold. */
struct XView
{
    XView() { XSetErrorHandler (ignoreXError); }
    ~XView() { if (display != nullptr) XCloseDisplay (display); }

    Window root() const { return DefaultRootWindow (display); }

    Atom atom (const char* name) const { return XInternAtom (display, name, False); }

    static Window windowOf (const juce::Component& c)
    {
        auto* peer = c.getPeer();
        return peer != nullptr ? (Window) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
    }

    Window transientFor (Window w) const
    {
        Window owner = 0;
        XSync (display, False);
        return XGetTransientForHint (display, w, &owner) != 0 ? owner : 0;
    }

    /** Where a window really is on the screen, as the server has it. */
    juce::Rectangle<int> screenArea (Window w) const
    {
        XWindowAttributes attributes {};
        Window child = 0;
        int x = 0, y = 0;
        XSync (display, False);

        if (XGetWindowAttributes (display, w, &attributes) == 0
            || XTranslateCoordinates (display, w, root(), 0, 0, &x, &y, &child) == 0)
            return {};

        return { x, y, attributes.width, attributes.height };
    }

    std::vector<Window> rootWindows (const char* property) const
    {
        std::vector<Window> windows;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        XSync (display, False);

        if (XGetWindowProperty (display, root(), atom (property), 0, 4096, False, XA_WINDOW, &type, &format,
                                &count, &after, &data) == Success && data != nullptr)
        {
            const auto* ids = reinterpret_cast<const unsigned long*> (data);
            windows.assign (ids, ids + count);
            XFree (data);
        }

        return windows;
    }

    bool windowManagerRunning() const { return ! rootWindows ("_NET_SUPPORTING_WM_CHECK").empty(); }

    /** Whether the window manager stacks a above b (both windows it manages). */
    bool stackedAbove (Window a, Window b) const
    {
        const auto order = rootWindows ("_NET_CLIENT_LIST_STACKING"); // bottom to top
        const auto ia = std::find (order.begin(), order.end(), a), ib = std::find (order.begin(), order.end(), b);
        return ia != order.end() && ib != order.end() && ia > ib;
    }

    /** Asks the window manager to raise and focus a window, as a click on it does. */
    void activate (Window w) const
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = w;
        event.xclient.message_type = atom ("_NET_ACTIVE_WINDOW");
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // from a pager: no focus-stealing rules apply
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent (display, root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XSync (display, False);
    }

    Display* display = XOpenDisplay (nullptr);
};

/** Whether ctest started a window manager for this run; then the tests wait for it. */
bool expectWindowManager()
{
    return juce::SystemStats::getEnvironmentVariable ("QUILLET_WINDOW_MANAGER", {}).isNotEmpty();
}

/** A host's own top-level window, made through the test's connection. */
struct HostWindow
{
    explicit HostWindow (const XView& x, juce::Rectangle<int> area) : view (x)
    {
        const auto screen = DefaultScreen (x.display);
        window = XCreateSimpleWindow (x.display, x.root(), area.getX(), area.getY(), (unsigned) area.getWidth(),
                                      (unsigned) area.getHeight(), 0, BlackPixel (x.display, screen), WhitePixel (x.display, screen));
        XSizeHints hints {};
        hints.flags = USPosition | USSize;
        hints.x = area.getX();
        hints.y = area.getY();
        hints.width = area.getWidth();
        hints.height = area.getHeight();
        XSetWMNormalHints (x.display, window, &hints);
        XStoreName (x.display, window, "Host");
        XMapWindow (x.display, window);
        XSync (x.display, False);
    }

    ~HostWindow()
    {
        XDestroyWindow (view.display, window);
        XSync (view.display, False);
    }

    const XView& view;
    Window window = 0;
};

template <typename Type>
Type* modalDialog()
{
    auto* modal = dynamic_cast<Type*> (juce::Component::getCurrentlyModalComponent());
    return modal != nullptr && modal->isShowing() ? modal : nullptr;
}

juce::Component* waitForDialog (bool fileDialog)
{
    juce::Component* found = nullptr;
    pumpUntil ([&] { return (found = fileDialog ? (juce::Component*) modalDialog<juce::FileChooserDialogBox>()
                                                : (juce::Component*) modalDialog<juce::AlertWindow>()) != nullptr; });
    return found;
}

juce::TextButton* findButton (juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
            return button;

        if (auto* found = findButton (*child, text))
            return found;
    }

    return nullptr;
}

void dismiss (juce::Component& dialog)
{
    dialog.exitModalState (0);
    pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; });
    pumpPending();
}

enum class Dialog { save, confirmDelete, saveError, confirmReplace };

const char* nameOf (Dialog d)
{
    return d == Dialog::save            ? "the save dialog"
         : d == Dialog::confirmDelete   ? "the delete confirmation"
         : d == Dialog::confirmReplace  ? "the replace question"
                                        : "the save-error alert";
}

/** The title the window gives each. */
juce::String titleOf (Dialog d)
{
    return d == Dialog::confirmDelete ? "Delete Preset" : d == Dialog::confirmReplace ? "Replace Preset" : "Save Preset";
}

/** An editor with a preset to delete and a save that fails, whose dialogs the tests open. */
struct DialogBench
{
    explicit DialogBench (double scale) : fixture (StoredSettings { scale })
    {
        auto& editor = fixture.openEditor();
        window = &editor.getWindow();
        preset = PluginPaths ("Quillet", "Corvane").presetsFolder().getChildFile ("User").getChildFile ("Echo C.qzp");
        EXPECT_EQ (fixture.processor->savePresetFile (preset.getFullPathName()), "");

        // A file where the save's folder must be: the save fails and the window says why.
        blocker = preset.getSiblingFile ("Blocked");
        blocker.replaceWithText ("not a folder");
    }

    QuilletEditor& editor() { return *fixture.editor; }

    juce::Component* open (Dialog which)
    {
        auto& dialogs = window->getPresetDialogs();
        const auto nativeChooser = dialogs.chooseSaveFile;

        if (which == Dialog::saveError)
            dialogs.chooseSaveFile = [this] (const juce::File&, std::function<void (const juce::File&)> chosen)
            { chosen (blocker.getChildFile ("Echo D.qzp")); };

        if (which == Dialog::confirmReplace)
            dialogs.chooseSaveFile = [this] (const juce::File&, std::function<void (const juce::File&)> chosen) { chosen (preset); };

        if (which == Dialog::confirmDelete)
        {
            window->getPresetSelector().setPreset (preset.getFullPathName(), true);
            Mouse (window->getDeleteButton()).click (5.0f, 5.0f);
        }
        else
        {
            Mouse (window->getSaveButton()).click (5.0f, 5.0f);
        }

        auto* dialog = waitForDialog (which == Dialog::save);
        dialogs.chooseSaveFile = nativeChooser;
        return dialog;
    }

    EditorFixture fixture;
    QuilletPluginWindow* window = nullptr;
    juce::File preset, blocker;
};

/** The centre of a over the centre of b, within a pixel or two (odd sizes halve down). */
::testing::AssertionResult centredOver (juce::Rectangle<int> a, juce::Rectangle<int> b)
{
    if (a.isEmpty() || b.isEmpty() || a.getCentre().getDistanceFrom (b.getCentre()) > 2)
        return ::testing::AssertionFailure() << "dialog " << a.toString() << " over " << b.toString();

    return ::testing::AssertionSuccess();
}

/** A window of the test's that nothing links to anything, shown over the given area. */
struct UnlinkedWindow : juce::Component
{
    explicit UnlinkedWindow (juce::Rectangle<int> area)
    {
        setBounds (area);
        setOpaque (true);
        showOnDesktop (*this);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkred); }
};

/** With a window manager: a raise of the owner's window leaves the dialog above it, while a
    window without a link, raised before, goes below the owner. */
void checkStaysAbove (const XView& x, Window owner, Window dialog, const char* what)
{
    if (! expectWindowManager())
        return;

    UnlinkedWindow unlinked ({ 20, 20, 200, 150 });
    const auto unlinkedWindow = XView::windowOf (unlinked);
    x.activate (unlinkedWindow);
    ASSERT_TRUE (pumpUntil ([&] { return x.stackedAbove (unlinkedWindow, owner); })) << what;

    x.activate (owner);
    ASSERT_TRUE (pumpUntil ([&] { return x.stackedAbove (owner, unlinkedWindow); })) << what << ": the window manager raised nothing";
    EXPECT_TRUE (x.stackedAbove (dialog, owner)) << what << " went behind the window it holds";
}

void waitForWindowManager (const XView& x)
{
    if (expectWindowManager())
    {
        ASSERT_TRUE (pumpUntil ([&] { return x.windowManagerRunning(); })) << "no window manager came up";
    }
}

/** Opaque pixels near the icon's colour and nearer to it than to any other colour of the box. */
juce::Rectangle<int> iconPixels (const juce::Image& image, juce::Colour icon, const juce::Array<juce::Colour>& others, int& count)
{
    const auto distance = [] (juce::Colour a, juce::Colour b)
    {
        return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()));
    };

    juce::Rectangle<int> box;
    count = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto c = image.getPixelAt (x, y);
                c.getAlpha() == 255 && distance (c, icon) <= 48
                && std::all_of (others.begin(), others.end(), [&] (juce::Colour other) { return distance (c, icon) < distance (c, other); }))
            {
                box = count++ == 0 ? juce::Rectangle<int> (x, y, 1, 1) : box.getUnion ({ x, y, 1, 1 });
            }

    return box;
}

/** The title's pixels: the first band of rows from the top that holds text-coloured pixels. */
juce::Rectangle<int> titlePixels (const juce::Image& image, juce::Colour text)
{
    juce::Rectangle<int> box;
    bool inTitle = false;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        bool rowHasText = false;

        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);

            if (std::abs (c.getRed() - text.getRed()) < 40 && std::abs (c.getGreen() - text.getGreen()) < 40
                && std::abs (c.getBlue() - text.getBlue()) < 40)
            {
                rowHasText = true;
                box = box.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : box.getUnion ({ x, y, 1, 1 });
            }
        }

        if (rowHasText)
            inTitle = true;
        else if (inTitle)
            break;
    }

    return box;
}
} // namespace

TEST (PresetDialogWindow, EachDialogOpensOverTheEditorLinkedToItsWindowAtEveryScale)
{
    if (! hasDisplay())
        GTEST_SKIP() << "runs under Xvfb only";

    XView x;
    ASSERT_NE (x.display, nullptr);
    waitForWindowManager (x);
    clearMakerFolder();

    for (const auto scale : { 0.5, 1.0, 2.0 })
    {
        DialogBench bench (scale);
        auto& editor = bench.editor();
        const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
        editor.setTopLeftPosition (screen.getCentreX() - editor.getWidth() / 2, screen.getCentreY() - editor.getHeight() / 2);
        ASSERT_TRUE (showOnDesktop (editor));
        const auto editorWindow = XView::windowOf (editor);
        ASSERT_TRUE (pumpUntil ([&] { return x.screenArea (editorWindow).getWidth() == editor.getWidth(); }));

        for (const auto which : { Dialog::save, Dialog::confirmDelete, Dialog::saveError })
        {
            SCOPED_TRACE (juce::String (nameOf (which)) + " at " + juce::String (scale) + "x");
            auto* dialog = bench.open (which);
            ASSERT_NE (dialog, nullptr);
            EXPECT_EQ (dialog->getName(), titleOf (which));
            ASSERT_TRUE (dialog->isOnDesktop());
            const auto dialogWindow = XView::windowOf (*dialog);

            EXPECT_EQ (x.transientFor (dialogWindow), editorWindow);
            EXPECT_TRUE (pumpUntil ([&] { return centredOver (x.screenArea (dialogWindow), x.screenArea (editorWindow)); }, 5000))
                << centredOver (x.screenArea (dialogWindow), x.screenArea (editorWindow)).message();

            // Its own size, whatever the editor's: a small editor does not squeeze it.
            const auto area = x.screenArea (dialogWindow);
            EXPECT_GE (area.getWidth(), which == Dialog::save ? 600 : 350);
            EXPECT_TRUE (screen.contains (area)) << area.toString();

            checkStaysAbove (x, editorWindow, dialogWindow, nameOf (which));

            // The save dialog's own folder prompt goes the same way.
            if (which == Dialog::save)
            {
                auto* newFolder = findButton (*dialog, TRANS ("New Folder"));
                ASSERT_NE (newFolder, nullptr);
                newFolder->triggerClick();
                juce::AlertWindow* prompt = nullptr;
                ASSERT_TRUE (pumpUntil ([&] { return (prompt = modalDialog<juce::AlertWindow>()) != nullptr; }));
                const auto promptWindow = XView::windowOf (*prompt);
                EXPECT_EQ (x.transientFor (promptWindow), editorWindow) << "the folder prompt";
                EXPECT_TRUE (pumpUntil ([&] { return centredOver (x.screenArea (promptWindow), x.screenArea (editorWindow)); }, 5000))
                    << "the folder prompt: " << centredOver (x.screenArea (promptWindow), x.screenArea (editorWindow)).message();
                prompt->exitModalState (0);
                ASSERT_TRUE (pumpUntil ([&] { return modalDialog<juce::FileChooserDialogBox>() == dialog; }));
            }

            dismiss (*dialog);
        }

        EXPECT_TRUE (bench.preset.existsAsFile()) << "every question was dismissed";
    }

    clearMakerFolder();
}

TEST (PresetDialogWindow, DialogsOfAnEditorEmbeddedInAHostsWindowAreLinkedToTheHostsWindow)
{
    if (! hasDisplay())
        GTEST_SKIP() << "runs under Xvfb only";

    XView x;
    ASSERT_NE (x.display, nullptr);
    waitForWindowManager (x);
    clearMakerFolder();

    for (const auto scale : { 0.5, 1.0 })
    {
        HostWindow host (x, { 200, 150, 800, 700 });
        ASSERT_TRUE (pumpUntil ([&] { return ! x.screenArea (host.window).isEmpty(); }));

        if (expectWindowManager())
        {
            ASSERT_TRUE (pumpUntil ([&] { const auto managed = x.rootWindows ("_NET_CLIENT_LIST");
                                          return std::find (managed.begin(), managed.end(), host.window) != managed.end(); }));
        }

        DialogBench bench (scale);
        auto& editor = bench.editor();

        // As a host's plug-in view does: the editor's window inside the host's.
        editor.setTopLeftPosition (40, 30);
        editor.addToDesktop (0, reinterpret_cast<void*> ((juce::pointer_sized_uint) host.window));
        editor.setVisible (true);
        ASSERT_TRUE (pumpUntil ([&] { return editor.isShowing(); }));
        const auto editorWindow = XView::windowOf (editor);
        ASSERT_TRUE (pumpUntil ([&] { return x.screenArea (editorWindow).getWidth() == editor.getWidth(); }));

        for (const auto which : { Dialog::save, Dialog::confirmDelete, Dialog::saveError })
        {
            SCOPED_TRACE (juce::String (nameOf (which)) + " at " + juce::String (scale) + "x");
            auto* dialog = bench.open (which);
            ASSERT_NE (dialog, nullptr);
            EXPECT_EQ (dialog->getName(), titleOf (which));
            const auto dialogWindow = XView::windowOf (*dialog);

            EXPECT_EQ (x.transientFor (dialogWindow), host.window);
            EXPECT_TRUE (pumpUntil ([&] { return centredOver (x.screenArea (dialogWindow), x.screenArea (editorWindow)); }, 5000))
                << centredOver (x.screenArea (dialogWindow), x.screenArea (editorWindow)).message();

            checkStaysAbove (x, host.window, dialogWindow, nameOf (which));
            dismiss (*dialog);
        }

        editor.removeFromDesktop();
    }

    clearMakerFolder();
}

TEST (PresetDialogWindow, ClosingTheEditorClosesTheDialogItHolds)
{
    if (! hasDisplay())
        GTEST_SKIP() << "runs under Xvfb only";

    clearMakerFolder();

    for (const auto which : { Dialog::save, Dialog::confirmDelete, Dialog::saveError })
    {
        SCOPED_TRACE (nameOf (which));
        const auto desktopComponents = juce::Desktop::getInstance().getNumComponents();
        auto bench = std::make_unique<DialogBench> (1.0);
        ASSERT_TRUE (showOnDesktop (bench->editor()));
        ASSERT_NE (bench->open (which), nullptr);
        const auto preset = bench->preset;

        // The host closes the window while the question is open: nothing stays on screen or modal.
        bench->fixture.closeEditor();
        EXPECT_TRUE (pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
        pumpPending();
        EXPECT_TRUE (preset.existsAsFile());
        bench.reset();
        EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), desktopComponents);
    }

    clearMakerFolder();
}

TEST (PresetDialogWindow, TheAlertsIconsSitInsideTheirBoxesClearOfTheTitle)
{
    if (! hasDisplay())
        GTEST_SKIP() << "runs under Xvfb only";

    clearMakerFolder();
    {
        DialogBench bench (1.0);
        ASSERT_TRUE (showOnDesktop (bench.editor()));

        struct Case { Dialog dialog; const char* render; juce::uint32 iconColour; };

        for (const auto c : { Case { Dialog::confirmDelete, "delete-confirmation", 0xff4db5ae },
                              Case { Dialog::confirmReplace, "replace-confirmation", 0xffe49a55 } })
        {
            SCOPED_TRACE (nameOf (c.dialog));
            auto* alert = dynamic_cast<juce::AlertWindow*> (bench.open (c.dialog));
            ASSERT_NE (alert, nullptr);
            EXPECT_EQ (alert->getName(), titleOf (c.dialog));
            EXPECT_EQ (&alert->getLookAndFeel(), &bench.editor().getLookAndFeel()) << "the window's own look";

            const auto image = guitest::renderComponent (*alert, 1.0f);
            EXPECT_TRUE (guitest::matchesReference (image, c.render));

            const auto background = alert->findColour (juce::AlertWindow::backgroundColourId);
            const auto text = alert->findColour (juce::AlertWindow::textColourId);
            int count = 0;
            const auto outline = alert->findColour (juce::AlertWindow::outlineColourId);
            const auto icon = iconPixels (image, juce::Colour (c.iconColour), { background, text, outline }, count);
            const auto title = titlePixels (image, text);

            // A whole icon some 40 px across, every pixel of it inside the box with a margin
            // (a corner that cut it would leave pixels at the edge).
            EXPECT_GT (count, 600) << icon.toString();
            EXPECT_GE (icon.getWidth(), 36);
            EXPECT_LE (std::abs (icon.getWidth() - icon.getHeight()), 2) << icon.toString();
            EXPECT_TRUE (image.getBounds().reduced (8).contains (icon)) << icon.toString() << " in " << image.getBounds().toString();

            // The title (the first line of text) lies right of the icon.
            ASSERT_FALSE (title.isEmpty());
            EXPECT_LT (title.getHeight(), 30) << "the title band is one line: " << title.toString();
            EXPECT_FALSE (title.intersects (icon)) << title.toString() << " and " << icon.toString();
            EXPECT_LT (icon.getRight(), title.getX()) << title.toString() << " and " << icon.toString();

            dismiss (*alert);
        }
    }
    clearMakerFolder();
}
