// The built VST3's editor in a window of the framework's VST3 hosting, resized from the host's
// side. Needs a display: tools/check-host-editor.sh runs it on a virtual one.

#include "HostSupport.h"

#include <cstdlib>
#include <string>
#include <dlfcn.h>

using namespace hosttest;

namespace
{
// Without a window manager some window properties are missing; the X library's default error
// handler would end the process on the first query of one. A host's own handler ignores them.
void ignoreXErrors()
{
    using Handler = int (*) (void*, void*);
    if (auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_NOLOAD))
        if (auto* setHandler = reinterpret_cast<Handler (*) (Handler)> (dlsym (x11, "XSetErrorHandler")))
            setHandler ([] (void*, void*) { return 0; });
}

// The editor size the plug-in stored (it stores every size its window takes) in its state.
juce::Point<int> storedEditorSize (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation (state);
    const auto hostXml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    if (hostXml == nullptr)
        return {};

    juce::MemoryBlock chunk;
    if (auto* component = hostXml->getChildByName ("IComponent"))
        chunk.fromBase64Encoding (component->getAllSubText());

    // The plug-in's chunk holds binary headers around its XML text: search the bytes.
    const std::string bytes (static_cast<const char*> (chunk.getData()), chunk.getSize());
    auto attribute = [&bytes] (const std::string& name)
    {
        const auto at = bytes.find (name + "=\"");
        return at == std::string::npos ? 0 : std::atoi (bytes.c_str() + at + name.size() + 2);
    };
    return { attribute ("uiWidth"), attribute ("uiHeight") };
}
} // namespace

TEST (HostVst3, AHostResizesTheEditorWithinItsLimitsAndAspectRatio)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display (tools/check-host-editor.sh provides one)";

    const auto loaded = findVst3();
    ASSERT_NE (loaded.description, nullptr);
    auto instance = instantiate (loaded);
    ASSERT_NE (instance, nullptr);

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditor());
    ASSERT_NE (editor, nullptr);

    // A host's window around the plug-in's view.
    juce::Component window;
    window.addAndMakeVisible (*editor);
    window.setSize (editor->getWidth(), editor->getHeight());
    window.setVisible (true);
    ignoreXErrors();
    window.addToDesktop (0);
    ignoreXErrors();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    EXPECT_EQ (editor->getWidth(), 825);
    EXPECT_EQ (editor->getHeight(), 435);

    // Requests as a host's frame makes them: the plug-in answers with a size within its limits
    // and of its aspect ratio, the host's window takes it, and the plug-in's editor follows.
    struct Request { int w, h, expectedWidth; };
    for (const auto& r : { Request { 1000, 527, 1000 }, Request { 1000, 300, 569 }, Request { 2000, 2000, 1237 },
                           Request { 100, 60, 550 }, Request { 700, 369, 700 } })
    {
        SCOPED_TRACE (testing::Message() << "asked for " << r.w << " x " << r.h);
        editor->setSize (r.w, r.h);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

        EXPECT_EQ (editor->getWidth(), r.expectedWidth);
        EXPECT_NEAR ((double) editor->getWidth() / editor->getHeight(), 825.0 / 435.0, 0.01);

        const auto stored = storedEditorSize (*instance);
        EXPECT_EQ (stored.x, editor->getWidth()) << "the plug-in's own editor is at the window's size";
        EXPECT_EQ (stored.y, editor->getHeight());
    }

    window.removeFromDesktop();
    editor.reset();
}
