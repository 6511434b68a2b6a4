#pragma once

// Shared set-up for the editor tests: a processor whose preset folders live under a
// temporary HOME, a listener that records what the host would be told, and helpers
// to render the editor without a display.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "core/QuillmorPlate.h"
#include "editor/QuillmorPlateEditor.h"

// Points HOME at a fresh temporary folder for the lifetime of the object, so that
// the preset folders (under the user's application-data folder) are private to a test.
class TemporaryHome
{
public:
    TemporaryHome()
    {
        if (auto* old = std::getenv ("HOME"))
            previousHome = old;

        if (auto* old = std::getenv ("XDG_CONFIG_HOME"))
            previousConfigHome = old;

        folder = juce::File::createTempFile ("quillmor-home");
        folder.createDirectory();
        folder.getChildFile (".config").createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        unsetenv ("XDG_CONFIG_HOME");
    }

    ~TemporaryHome()
    {
        setenv ("HOME", previousHome.toRawUTF8(), 1);
        if (previousConfigHome.isNotEmpty())
            setenv ("XDG_CONFIG_HOME", previousConfigHome.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    juce::File folder;

private:
    juce::String previousHome, previousConfigHome;
};

// Records gestures and parameter-change notifications in the order the host gets them.
struct HostRecorder : juce::AudioProcessorListener
{
    enum Kind { begin, change, end };

    struct Event
    {
        Kind kind;
        int index;
        float value;

        bool operator== (const Event& o) const { return kind == o.kind && index == o.index && value == o.value; }
    };

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        events.push_back ({ change, index, value });
    }

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back ({ begin, index, 0.0f });
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back ({ end, index, 0.0f });
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::vector<Event> events;
};

inline std::ostream& operator<< (std::ostream& os, const HostRecorder::Event& e)
{
    static const char* const names[] = { "begin", "change", "end" };
    return os << names[e.kind] << "(" << e.index << ", " << e.value << ")";
}

// An editor whose hover state is set by the test instead of a real mouse.
class HoverableEditor : public QuillmorPlateEditor
{
public:
    using QuillmorPlateEditor::QuillmorPlateEditor;

    const juce::Component* hovered = nullptr;

protected:
    bool isHovered (const juce::Component& c, bool includeChildren) const override
    {
        if (hovered == nullptr)
            return false;

        return hovered == &c || (includeChildren && c.isParentOf (hovered));
    }
};

class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = std::make_unique<QuillmorPlate>();
        processor->addListener (&recorder);
    }

    void TearDown() override
    {
        editor.reset();
        processor->removeListener (&recorder);
        processor.reset();
    }

    HoverableEditor& openEditor()
    {
        editor = std::make_unique<HoverableEditor> (*processor);
        return *editor;
    }

    juce::File presetFolder (int kind) const { return processor->getPresetFolder (kind); }

    static juce::Image render (juce::Component& c)
    {
        return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    }

    static juce::File artefactFile (const juce::String& name)
    {
        auto dir = juce::File (QUILLMOR_ARTEFACT_DIR);
        dir.createDirectory();
        return dir.getChildFile (name);
    }

    static void savePng (const juce::Image& image, const juce::String& name)
    {
        auto file = artefactFile (name);
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    TemporaryHome home;
    HostRecorder recorder;
    std::unique_ptr<QuillmorPlate> processor;
    std::unique_ptr<HoverableEditor> editor;
};
