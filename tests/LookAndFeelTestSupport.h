#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>

// Helpers for the look-and-feel tests: off-screen rendering, pixel reads and
// PNG artefacts in the build folder.
namespace LookAndFeelTestSupport
{
    inline juce::Image render (int width, int height, juce::Colour background,
                               const std::function<void (juce::Graphics&)>& draw)
    {
        juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.fillAll (background);
        draw (g);
        return image;
    }

    // Channel value of one pixel as a fraction: 0 = none, 1 = full.
    inline float red (const juce::Image& im, int x, int y)   { return im.getPixelAt (x, y).getFloatRed(); }
    inline float green (const juce::Image& im, int x, int y) { return im.getPixelAt (x, y).getFloatGreen(); }
    inline float blue (const juce::Image& im, int x, int y)  { return im.getPixelAt (x, y).getFloatBlue(); }
    inline float alpha (const juce::Image& im, int x, int y) { return im.getPixelAt (x, y).getFloatAlpha(); }

    // Length of the overlap of the pixel span [p, p + 1] with [from, to].
    inline float overlap (int p, float from, float to)
    {
        return juce::jlimit (0.0f, 1.0f, juce::jmin ((float) p + 1.0f, to) - juce::jmax ((float) p, from));
    }

    inline juce::File artefactDirectory()
    {
        if (auto* env = std::getenv ("QUILLMOR_ARTEFACT_DIR"))
            return juce::File (env);
#ifdef QUILLMOR_ARTEFACT_DIR
        return juce::File (QUILLMOR_ARTEFACT_DIR);
#else
        return juce::File::getSpecialLocation (juce::File::tempDirectory);
#endif
    }

    inline void saveArtefact (const juce::Image& image, const juce::String& name)
    {
        auto dir = artefactDirectory();
        dir.createDirectory();
        auto file = dir.getChildFile (name + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
}
