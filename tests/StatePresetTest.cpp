/*
 * Checks how a QuillmorPlate reads and writes its presets as XML, by way of text handed to the
 * object, preset files, and the folders such files live in. The tests build a plate, feed it text
 * or a file, then compare parameters, name, lock and editor size, mostly with exact float
 * comparison so that lost digits show. A listener records what a host would be told, in order.
 * Input that must be refused is judged by the plate's state being the same as before. One helper
 * changes HOME for the whole process while it exists.
 */
#include <gtest/gtest.h>

#include "core/QuillmorPlate.h"

#include <cstdlib>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// JUCE marks the index-based getParameter and setParameter as deprecated, and the tests call them
// throughout, so the warning stays off until the matching END macro at the bottom.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
// Turns listener callbacks into strings in one list, so a test can compare order, index and value
// at once. Setting parameter 3 to 0.4 inside a gesture gives "begin 3", "set 3=0.4", "end 3".
struct Recorder : juce::AudioProcessorListener
{
    juce::StringArray events;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        events.add ("set " + juce::String (index) + "=" + juce::String (value));
    }
    // The base class leaves this callback pure virtual, so it needs a body; such changes are not
    // recorded.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.add ("begin " + juce::String (index)); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.add ("end " + juce::String (index)); }
};

// The result is a self-closing tag. The large-file test relies on that when it replaces "/>" to
// get an opening tag.
juce::String presetText (const juce::String& attributes)
{
    return "<QuillmorPlate presetName=\"Loaded\" " + attributes + "/>";
}

// The values are in parameter index order and differ from one another, so a value that lands on
// the wrong parameter shows up.
const char* const allTwelve = "Mix=\"0.25\" PreDelay=\"0.1\" Decay=\"0.2\" Size=\"0.3\" Width=\"0.4\" ModRate=\"0.5\" "
                              "ModDepth=\"0.6\" LowEQFreq=\"0.7\" LowEQGain=\"0.8\" HighEQFreq=\"0.9\" HighEQGain=\"1\" "
                              "Type=\"0.125\"";

// Points HOME at a fresh folder for the lifetime of the object.
struct TemporaryHome
{
    juce::TemporaryFile folder;
    // Members are initialised before the constructor body runs, so this reads HOME before it is
    // replaced.
    juce::String oldHome { std::getenv ("HOME") };

    TemporaryHome()
    {
        // TemporaryFile only picks an unused name; the directory itself has to be made here.
        folder.getFile().createDirectory();
        setenv ("HOME", folder.getFile().getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        setenv ("HOME", oldHome.toRawUTF8(), 1);
        // Also removes what a test wrote below the folder; a plain delete would fail on a
        // directory with contents.
        folder.getFile().deleteRecursively();
    }

    juce::File home() const { return folder.getFile(); }
};
} // namespace

// Loading announces parameters 1 to the last and then Mix (index 0), each as begin, set, end,
// although the text lists Mix first. With the mix lock on, Mix gets no events and stays at its
// default of 1.
TEST (StatePreset, LoadOrderGesturesAndMixLock)
{
    struct Row { bool lock; bool mixApplied; };

    for (const auto row : { Row { false, true }, Row { true, false } })
    {
        SCOPED_TRACE (row.lock ? "mix lock on" : "mix lock off");
        QuillmorPlate plate;
        plate.mixLock = row.lock;
        Recorder recorder;
        plate.addListener (&recorder);

        plate.presetFromText (presetText (allTwelve));

        juce::StringArray expected;
        auto expect = [&] (int index, const juce::String& value)
        {
            expected.add ("begin " + juce::String (index));
            expected.add ("set " + juce::String (index) + "=" + value);
            expected.add ("end " + juce::String (index));
        };
        // Indexed by parameter. These are strings because the event lists are compared as text,
        // where a full value reads 1 and not 1.0.
        const char* values[] = { "0.25", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1", "0.125" };
        for (int i = 1; i < numParameters; ++i)
            expect (i, values[i]);
        if (row.mixApplied)
            expect (0, values[0]);

        EXPECT_EQ (recorder.events.joinIntoString (", "), expected.joinIntoString (", "));
        EXPECT_EQ (plate.getParameter (mixIndex), row.mixApplied ? 0.25f : 1.0f);
        EXPECT_EQ (plate.getParameter (decayIndex), 0.2f);
        // Type 0.125 is 3/24, the third step, and modes count from 0, so the engine must be in
        // mode 2.
        EXPECT_EQ (plate.engine.mode, 2);
        EXPECT_EQ (plate.getPresetName(), "Loaded");
        EXPECT_EQ (plate.mixLock, row.lock);

        // The recorder is destroyed before the plate, so it has to leave the listener list first.
        plate.removeListener (&recorder);
    }
}

TEST (StatePreset, AppliesOnlyWhatThePresetCarries)
{
    QuillmorPlate plate;
    plate.uiWidth = 900;
    plate.setParameter (sizeIndex, 0.4f);

    // No name empties it; absent attributes keep values yet still reach the host.
    Recorder recorder;
    plate.addListener (&recorder);
    // Tag and attribute names match whatever their case: QUILLMORPLATE and decay both count. The
    // lock and size attributes must be ignored, as a preset does not carry them.
    plate.presetFromText ("<QUILLMORPLATE decay=\"0.75\" mixLock=\"1\" uiWidth=\"600\" uiHeight=\"300\"/>");
    plate.removeListener (&recorder);

    EXPECT_EQ (plate.getPresetName(), "");
    EXPECT_EQ (plate.getParameter (decayIndex), 0.75f);
    EXPECT_EQ (plate.getParameter (sizeIndex), 0.4f);
    EXPECT_TRUE (recorder.events.contains ("set 3=0.4"));
    // Three events per parameter, though only Decay is in the text. The lock is off, so Mix is
    // among them.
    EXPECT_EQ (recorder.events.size(), 3 * numParameters);
    EXPECT_FALSE (plate.mixLock);
    EXPECT_EQ (plate.uiWidth, 900);
    EXPECT_EQ (plate.uiHeight, 435);

    // A wrong tag, malformed text, declarations and bad values change nothing.
    plate.presetName = "Kept";
    // Where a text has a Mix it is 0, so a partly applied load would show as a change from 1. The
    // counts given to fromUTF8 are exact byte lengths: 35 bytes of markup plus two of a three-byte
    // character make 37, so that text stops inside a character. The 40-byte one holds an overlong
    // two-byte form, which is not valid UTF-8.
    for (const juce::String& text : { juce::String ("<OtherPlugin Mix=\"0\" presetName=\"X\"/>"),
                                     juce::String ("not xml at all"),
                                     juce::String (),
                                     juce::String ("<!DOCTYPE x SYSTEM \"/etc/passwd\"><QuillmorPlate Mix=\"0\"/>"),
                                     juce::String ("<!ENTITY x \"y\"><QuillmorPlate Mix=\"0\"/>"),
                                     juce::String::fromUTF8 ("<QuillmorPlate Mix=\"0\" presetName=\"\xef\xbf", 37),
                                     juce::String ("<QuillmorPlate Mix=\"0\" presetName=\"&#x41"),
                                     juce::String::fromUTF8 ("<QuillmorPlate Mix=\"0\" presetName=\"\xc0\x8c\"/>", 40) })
    {
        plate.presetFromText (text);
        EXPECT_EQ (plate.getParameter (mixIndex), 1.0f) << text;
        EXPECT_EQ (plate.getPresetName(), "Kept") << text;
    }

    // A character reference outside Unicode leaves no malformed value behind: it counts as absent.
    plate.presetFromText ("<QuillmorPlate presetName=\"a&#2147483647;\" Decay=\"0.25\" Size=\"&#xD800;\"/>");
    // Bad references are dropped per attribute, not per text: Decay still loads, Size keeps 0.4,
    // and the name ends up empty just as a missing one does.
    EXPECT_EQ (plate.getParameter (decayIndex), 0.25f);
    EXPECT_EQ (plate.getParameter (sizeIndex), 0.4f);
    EXPECT_EQ (plate.getPresetName(), "");
    plate.presetFromText ("<QuillmorPlate presetName=\"&#x41;&#66;&amp;\"/>");
    EXPECT_EQ (plate.getPresetName(), "AB&");

    // Non-finite numbers are ignored and the old value stays, so -inf does not become 0. A finite
    // value out of range is clamped instead: Width 7 becomes 1.
    plate.presetFromText (presetText ("Mix=\"nan\" Size=\"-inf\" Width=\"7\""));
    EXPECT_EQ (plate.getParameter (mixIndex), 1.0f);
    EXPECT_EQ (plate.getParameter (sizeIndex), 0.4f);
    EXPECT_EQ (plate.getParameter (widthIndex), 1.0f);
}

TEST (StatePreset, ClipboardTextIsOneLineWithoutDeclaration)
{
    QuillmorPlate source;
    // Neither this value nor 7/24 has a short decimal form, so the exact comparison below passes
    // only if the text carries enough digits to rebuild the same float.
    source.setParameter (preDelayIndex, 0.123456789f);
    source.setParameter (typeIndex, 7.0f / 24.0f);
    source.presetName = "Clip";
    // A lock that leaked into the text or the copy would now be seen. It does not keep Mix out of
    // the text.
    source.mixLock = true;

    const auto text = source.presetToText();
    EXPECT_TRUE (text.startsWith ("<QuillmorPlate pluginVersion=\"1.5.0dot25\" presetName=\"Clip\" Mix=\"1\""));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    EXPECT_FALSE (text.containsIgnoreCase ("mixLock"));
    EXPECT_FALSE (text.contains ("uiWidth"));

    QuillmorPlate copy;
    copy.presetFromText (text);
    for (int i = 0; i < numParameters; ++i)
        EXPECT_EQ (copy.getParameter (i), source.getParameter (i)) << i;
    EXPECT_EQ (copy.getPresetName(), "Clip");
    EXPECT_FALSE (copy.mixLock);
}

TEST (StatePreset, PresetFileFormAndRoundTrip)
{
    juce::TemporaryFile temp (".qpreset");
    const auto file = temp.getFile();

    QuillmorPlate source;
    // Gives 1/13, 2/13 and so on: distinct values between 0 and 1 with no exact decimal form.
    for (int i = 0; i < numParameters; ++i)
        source.setParameter (i, (float) (i + 1) / 13.0f);
    source.presetName = "File Preset";
    source.mixLock = true;

    ASSERT_TRUE (source.savePresetFile (file));
    const auto text = file.loadFileAsString();

    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<QuillmorPlate pluginVersion=\"1.5.0dot25\""));
    EXPECT_TRUE (text.endsWith ("/>\r\n"));
    EXPECT_FALSE (text.replace ("\r\n", "").containsAnyOf ("\r\n"));   // CR LF only
    EXPECT_GT (juce::StringArray::fromLines (text).size(), 4);          // attributes wrapped
    EXPECT_FALSE (text.contains ("mixLock"));
    EXPECT_FALSE (text.contains ("uiWidth"));
    EXPECT_FALSE (text.contains ("uiHeight"));

    QuillmorPlate copy;
    // The copy's own lock is off, so Mix loads too, even though the source was locked when it
    // saved.
    copy.loadPresetFile (file);
    for (int i = 1; i < numParameters; ++i)
        EXPECT_EQ (copy.getParameter (i), source.getParameter (i)) << i;
    EXPECT_EQ (copy.getParameter (mixIndex), source.getParameter (mixIndex));
    EXPECT_EQ (copy.getPresetName(), "File Preset");

    // This path runs through a regular file, so no folder can exist there and the write must fail.
    EXPECT_FALSE (source.savePresetFile (file.getChildFile ("no/such/folder.qpreset")));
}

TEST (StatePreset, PresetFilesThatAreMissingTooLargeOrNotRegularLoadNothing)
{
    QuillmorPlate plate;
    // A load that got through would change this snapshot, as the padded texts below carry the name
    // Loaded and Mix 0.
    const auto before = plate.presetToText();

    juce::TemporaryFile large (".qpreset");
    // Replacing "/>" with ">" opens the tag so that a comment can pad it. The document stays
    // well-formed, which leaves its size as the reason to refuse it: 1,048,576 filler characters
    // plus the tags.
    large.getFile().replaceWithText (presetText ("Mix=\"0\"").replace ("/>", ">")
                                     + "<!--" + juce::String::repeatedString ("x", 1 << 20) + "--></QuillmorPlate>");
    plate.loadPresetFile (large.getFile());
    plate.loadPresetFile (juce::File ("/no/such/file.qpreset"));
    plate.loadPresetFile (juce::File::getSpecialLocation (juce::File::tempDirectory));
    // This device never reaches an end, so a reader that waited for one would hang here.
    plate.loadPresetFile (juce::File ("/dev/zero"));
    EXPECT_EQ (plate.presetToText(), before);

    // A FIFO exists as a file but would block the reader until a writer comes.
    juce::TemporaryFile fifo (".qpreset");
    // mkfifo fails if the path already exists, so it depends on TemporaryFile not having created
    // the file.
    ASSERT_EQ (mkfifo (fifo.getFile().getFullPathName().toRawUTF8(), 0600), 0);
    std::promise<void> fifoRead;
    auto fifoDone = fifoRead.get_future();
    // A separate thread lets a blocked read fail the test instead of hanging it. The thread is
    // detached and borrows plate by reference, so the test must not end before the promise is set;
    // both outcomes below make sure of that.
    std::thread ([&plate, file = fifo.getFile(), done = std::move (fifoRead)]() mutable
    {
        plate.loadPresetFile (file);
        done.set_value();
    }).detach();
    const bool returned = fifoDone.wait_for (std::chrono::seconds (5)) == std::future_status::ready;
    EXPECT_TRUE (returned);
    // Opening the write end releases a reader blocked in open, and closing it at once gives that
    // reader end of file. O_NONBLOCK keeps this open from blocking in turn if no reader is there.
    if (! returned)   // let the stuck reader go
    {
        ::close (::open (fifo.getFile().getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK));
        fifoDone.wait();
    }
    EXPECT_EQ (plate.presetToText(), before);

    // Clipboard text has the same cap.
    const auto largeText = presetText ("Mix=\"0\"").replace ("/>", ">")
                         + "<!--" + juce::String::repeatedString ("x", 1 << 20) + "--></QuillmorPlate>";
    plate.presetFromText (largeText);
    EXPECT_EQ (plate.presetToText(), before);

    // Just below the cap it loads.
    juce::TemporaryFile fits (".qpreset");
    // One million filler characters plus the tags stay below the 1,048,576 refused above, so the
    // two sizes bracket the cap.
    const auto fittingText = presetText ("Mix=\"0\"").replace ("/>", ">")
                           + "<!--" + juce::String::repeatedString ("x", 1000000) + "--></QuillmorPlate>";
    fits.getFile().replaceWithText (fittingText);
    plate.loadPresetFile (fits.getFile());
    EXPECT_EQ (plate.getParameter (mixIndex), 0.0f);

    // Back to 1, or the next check would pass on the value left by the file load.
    plate.setParameter (mixIndex, 1.0f);
    plate.presetFromText (fittingText);
    EXPECT_EQ (plate.getParameter (mixIndex), 0.0f);
}

TEST (StatePreset, PresetFoldersLiveInTheUsersApplicationData)
{
    // Declared before the plate, so HOME points at the empty folder from before the plate is built
    // until after it is gone.
    TemporaryHome temporaryHome;
    QuillmorPlate plate;

    // A fresh account has no configuration folder yet: the folders are still named there.
    const auto config = temporaryHome.home().getChildFile (".config");
    ASSERT_FALSE (config.exists());

    const char* kinds[] = { "Factory", "User", "Designer" };
    // The index picks the last part of the path: 0 is Factory, 1 is User, 2 is Designer.
    for (int kind = 0; kind < 3; ++kind)
    {
        const auto folder = plate.getPresetFolder (kind);
        EXPECT_EQ (folder, config.getChildFile ("Quillmor DSP, LLC/QuillmorPlate/Presets").getChildFile (kinds[kind]));
    }

    EXPECT_FALSE (config.exists());   // named, not created

    // The folder is one a user can create and save into.
    const auto user = plate.getPresetFolder (1);
    // createDirectory also makes the missing parents, .config included, which the save below
    // needs.
    ASSERT_TRUE (user.createDirectory());
    EXPECT_TRUE (plate.savePresetFile (user.getChildFile ("Mine.qpreset")));
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
