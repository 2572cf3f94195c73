/*
 * Checks how Xml2Document carries a picture. FromImage writes a bitmap element with data, width,
 * height and datasize children, the data inside a CDATA section, and ToImage rebuilds the image
 * from them. The round-trip test passes the document through its text form, as a message would.
 * The malformed cases feed hand-built documents and expect an invalid image plus a warning naming
 * the problem, which LogCapture collects.
 */
#include "Xml2Document.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

namespace {

// Red rises by 4 per column and green by 4 per row, with blue fixed at 128. So pixel (20, 10) has
// red 80, and the values wrap past 255 once an image is wider or taller than 64.
wxImage Gradient(int width, int height)
{
    wxImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetRGB(x, y, static_cast<unsigned char>(x * 4), static_cast<unsigned char>(y * 4), 128);
    return image;
}

// Builds the bitmap element in the layout FromImage produces. Each child's text is passed in, so a
// case can break just one of them.
wxString PictureText(const wxString& data, const wxString& width, const wxString& height, const wxString& size)
{
    return "<bitmap><data><![CDATA[" + data + "]]></data><width>" + width + "</width><height>" + height
           + "</height><datasize>" + size + "</datasize></bitmap>";
}

} // namespace

TEST(PictureDocument, RoundTripsAJpegWithItsLayout)
{
    Xml2Document document;
    ASSERT_TRUE(document.FromImage(Gradient(40, 30), true));
    const Xml2Node root = document.GetRoot();
    EXPECT_EQ(root.GetName(), "bitmap");
    EXPECT_FALSE(root.HasDefaultNamespace());
    std::vector<wxString> names;
    for (Xml2Node child = root.FirstChild(); child.IsOk(); child = child.NextSibling())
        names.push_back(child.GetName());
    EXPECT_EQ(names, (std::vector<wxString>{"data", "width", "height", "datasize"}));
    // The data element's first child must be a CDATA section, not plain text.
    EXPECT_EQ(root.FirstChild().FirstChild().Handle()->type, XML_CDATA_SECTION_NODE);
    EXPECT_EQ(document.GetNodeContent("/bitmap/width"), "40");

    // Through text, as it travels in a message.
    Xml2Document received;
    ASSERT_TRUE(received.ParseText(document.ToText(true), false));
    const wxImage image = received.ToImage();
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetWidth(), 40);
    EXPECT_EQ(image.GetHeight(), 30);
    // JPEG is lossy, so red at (20, 10), which is 80 in the source, may drift by up to 12.
    EXPECT_NEAR(image.GetRed(20, 10), 80, 12);
}

TEST(PictureDocument, MalformedPicturesGiveAnEmptyImageAndAWarning)
{
    Xml2Document good;
    ASSERT_TRUE(good.FromImage(Gradient(8, 8), false));
    const wxString data = good.GetNodeContent("/bitmap/data");
    const wxString size = good.GetNodeContent("/bitmap/datasize");
    long bytes = 0;
    ASSERT_TRUE(size.ToLong(&bytes));
    // A newline inserted inside the data, not at its end, must make decoding fail, unlike the
    // trailing white space case.
    const wxString broken = data.Left(20) + "\n" + data.Mid(20);
    // A nullptr warning means the picture must decode. Otherwise it is the text expected after the
    // "XmlDocument::ToImage() " prefix. Each of these fails decoding: a datasize one more than the
    // real size, a height that disagrees with the data, and "AAAA", which decodes to 3 bytes but
    // is no image.
    const std::pair<wxString, const char*> cases[] = {
        {PictureText(data, "8", "8", size), nullptr},
        {PictureText(data + "\n  ", "8", "8", size), nullptr},  // trailing white space is dropped
        {PictureText(broken, "8", "8", size), "error decoding image data"},
        {PictureText(data, "8", "8", wxString::Format("%ld", bytes + 1)), "error decoding image data"},
        {PictureText(data, "8", "9", size), "error decoding image data"},
        {PictureText("AAAA", "8", "8", "3"), "error decoding image data"},
        {"<bitmap><data>AAAA</data><height>8</height><datasize>3</datasize></bitmap>", "width element missing"},
        {"<bitmap><data>AAAA</data><width>8</width><datasize>3</datasize></bitmap>", "height element missing"},
        {"<bitmap><data>AAAA</data><width>8</width><height>8</height></bitmap>", "datasize element missing"},
        {"<bitmap><width>8</width><height>8</height><datasize>3</datasize></bitmap>", "data element missing"},
    };
    for (const auto& [text, warning] : cases) {
        Xml2Document document;
        ASSERT_TRUE(document.ParseText(text, false));
        LogCapture log;
        const wxImage image = document.ToImage();
        if (warning == nullptr) {
            EXPECT_TRUE(image.IsOk()) << text;
        } else {
            EXPECT_FALSE(image.IsOk()) << text;
            EXPECT_TRUE(log.Has(wxLOG_Warning, wxString("XmlDocument::ToImage() ") + warning)) << log.All();
        }
    }
}
