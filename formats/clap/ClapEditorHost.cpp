/*
 * Embeds the processor's editor as a child of a host-supplied X11 window and answers the host's
 * GUI queries about it. create builds the editor at most once, only for a non-floating X11 request
 * with a display, and starts listening to its resizes. The size, parent, show and hide calls then
 * act on that editor and return false while none exists; destroy or the destructor tears it down.
 * Each step that touches the editor goes through onMessageThread.
 */
#include "ClapEditorHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillet::clap
{
ClapEditorHost::ClapEditorHost (juce::AudioProcessor& p, const clap_host_t* h)
    : processor (p), host (h)
{
    // hostGui stays null when the host offers no GUI extension; the editor's own resizes are then
    // never forwarded.
    if (host != nullptr && host->get_extension != nullptr)
        hostGui = static_cast<const clap_host_gui_t*> (host->get_extension (host, CLAP_EXT_GUI));
}

ClapEditorHost::~ClapEditorHost()
{
    destroy();
}

template <typename Fn>
auto ClapEditorHost::onMessageThread (Fn&& fn) -> decltype (fn())
{
    // On the message thread fn runs directly. Elsewhere the lock blocks until the message thread
    // is held, and fn runs while holding it.
    if (juce::MessageManager::existsAndIsCurrentThread())
        return fn();

    const juce::MessageManagerLock lock;
    return fn();
}

bool ClapEditorHost::isApiSupported (const char* api, bool isFloating) noexcept
{
    return api != nullptr && std::strcmp (api, CLAP_WINDOW_API_X11) == 0 && ! isFloating;
}

bool ClapEditorHost::create (const char* api, bool isFloating)
{
    // A second create while an editor exists returns false instead of building another editor.
    if (! isApiSupported (api, isFloating) || editor != nullptr || ! processor.hasEditor())
        return false;

    return onMessageThread ([this]
    {
        // A headless host has no X connection to embed into.
        if (juce::XWindowSystem::getInstance()->getDisplay() == nullptr)
            return false;

        editor.reset (processor.createEditorIfNeeded());

        if (editor == nullptr)
            return false;

        // Listening lets componentMovedOrResized forward editor-initiated resizes to the host.
        editor->addComponentListener (this);
        return true;
    });
}

void ClapEditorHost::destroy()
{
    if (editor == nullptr)
        return;

    onMessageThread ([this]
    {
        // The listener is removed first so no resize callback reaches this object while the editor
        // is hidden and deleted.
        editor->removeComponentListener (this);
        editor->setVisible (false);
        editor.reset();
        return true;
    });
}

bool ClapEditorHost::getSize (uint32_t& width, uint32_t& height)
{
    if (editor == nullptr)
        return false;

    return onMessageThread ([&]
    {
        width = (uint32_t) juce::jmax (0, editor->getWidth());
        height = (uint32_t) juce::jmax (0, editor->getHeight());
        return true;
    });
}

bool ClapEditorHost::canResize()
{
    return editor != nullptr && onMessageThread ([this] { return editor->isResizable(); });
}

bool ClapEditorHost::getResizeHints (clap_gui_resize_hints_t& hints)
{
    if (editor == nullptr)
        return false;

    return onMessageThread ([&]
    {
        const auto resizable = editor->isResizable();
        hints.can_resize_horizontally = resizable;
        hints.can_resize_vertically = resizable;
        hints.preserve_aspect_ratio = false;
        hints.aspect_ratio_width = 0;
        hints.aspect_ratio_height = 0;

        if (auto* constrainer = editor->getConstrainer(); constrainer != nullptr && constrainer->getFixedAspectRatio() > 0.0)
        {
            hints.preserve_aspect_ratio = true;
            // The ratio is sent as a fraction over 1000: a fixed ratio of 1.5 gives 1500 by 1000,
            // and 4/3 gives 1333 by 1000.
            hints.aspect_ratio_width = (uint32_t) juce::roundToInt (constrainer->getFixedAspectRatio() * 1000.0);
            hints.aspect_ratio_height = 1000;
        }

        return true;
    });
}

bool ClapEditorHost::adjustSize (uint32_t& width, uint32_t& height)
{
    if (editor == nullptr)
        return false;

    return onMessageThread ([&]
    {
        if (! editor->isResizable())
            return false;

        // Sizes are capped at 16384 before the cast to int, so a request of 4,000,000,000 becomes
        // 16384 instead of a negative width.
        auto bounds = juce::Rectangle<int> (0, 0, (int) juce::jmin (width, 16384u), (int) juce::jmin (height, 16384u));

        if (auto* constrainer = editor->getConstrainer())
        {
            const auto current = editor->getBounds();
            // The constrainer treats the request as a drag of the bottom and right edges and clips
            // it to its limits and the displays' total area. The clipped size is written back to
            // the host.
            constrainer->checkBounds (bounds, current, juce::Desktop::getInstance().getDisplays().getTotalBounds (true), false, false, true, true);
        }

        width = (uint32_t) juce::jmax (0, bounds.getWidth());
        height = (uint32_t) juce::jmax (0, bounds.getHeight());
        return true;
    });
}

bool ClapEditorHost::setSize (uint32_t width, uint32_t height)
{
    if (editor == nullptr)
        return false;

    return onMessageThread ([&]
    {
        // While this setter holds the flag, componentMovedOrResized returns early, so the host's
        // own size is not echoed back as a resize request.
        const juce::ScopedValueSetter<bool> fromHost (settingSizeFromHost, true);
        editor->setSize ((int) juce::jmin (width, 16384u), (int) juce::jmin (height, 16384u));
        return true;
    });
}

bool ClapEditorHost::setParent (const clap_window_t* window)
{
    if (editor == nullptr || window == nullptr || window->api == nullptr
        || std::strcmp (window->api, CLAP_WINDOW_API_X11) != 0 || window->x11 == 0)
        return false;

    return onMessageThread ([&]
    {
        editor->setOpaque (true);
        // The X11 window id is passed as JUCE's native parent handle, making the editor a child of
        // the host's window.
        editor->addToDesktop (0, reinterpret_cast<void*> ((juce::pointer_sized_uint) window->x11));
        editor->setVisible (true);
        // Success depends on the editor actually having a native peer after addToDesktop.
        return editor->isOnDesktop();
    });
}

bool ClapEditorHost::show()
{
    return editor != nullptr && onMessageThread ([this] { editor->setVisible (true); return true; });
}

bool ClapEditorHost::hide()
{
    return editor != nullptr && onMessageThread ([this] { editor->setVisible (false); return true; });
}

void ClapEditorHost::componentMovedOrResized (juce::Component& c, bool, bool wasResized)
{
    // The editor resized itself (its grip, a scale setting): ask the host to follow.
    if (! wasResized || settingSizeFromHost || hostGui == nullptr || hostGui->request_resize == nullptr)
        return;

    // A negative width or height is clamped to 0 before conversion to uint32.
    hostGui->request_resize (host, (uint32_t) juce::jmax (0, c.getWidth()), (uint32_t) juce::jmax (0, c.getHeight()));
}
} // namespace quillet::clap
