/*
 * Picks key texts out of a 1024-character source text. ReadKeySource takes the source from the
 * file named by BENCHMARK_KEY_SOURCE_FILE when that is set and not empty, otherwise from the
 * built-in text, and checks a file's text with IsValidKeySource. GetKeyText then lower-cases every
 * 32nd character starting at the index. The source is read again on every call, and intermediate
 * copies live in WipedString so they are zeroed when they go out of scope.
 */
#include "KeyText.h"

#include "AnsiCodePage.h"

#include <wx/log.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

// The default source of all key texts. An installation can replace it with a
// text of its own through BENCHMARK_KEY_SOURCE_FILE; every program that reads
// or writes the same files must then be given the same text.
constexpr char kBuiltInKeySource[] =
    "MAKZ7FB1H9MXKVFG98VLDFBATUUZTOS4MSC2AO0NB48UBYDRMP4BL5HOJOSJ702S"
    "CVGHKXJ9YXR30D8OZDJ0TBNR8NW6BZWAPLKWMJE312ZX6U9YXMS9Q8Z7ZQS27XUR"
    "QTBIQD0FGOHBX5OM60LLPPZ2P36SZSLZQFQTBMLKVHU1NXXBB9U6JGYIUS55FOXC"
    "A83SDND4GPYM46DU5ZYXWNFOW3TICTG4FIBI2JRNFYD4P2RUJLXCKML8KOGDV67G"
    "1Y69LGMTYJTEBWJGINIACEC713YZUHUFYSB75HCWVZ3X0T4SJ05BYGKGH8QRF02Q"
    "Z3RKQMTOMLRDPNAPDYZL4PNENKJLWFJN3M8JSGNU2VDKRZ7606QKQ2ESSFA34ZE1"
    "2206MX3ZMA5FEEYAO1L5WD8LKACAZDAFT3QHURUTD4ES9N03J7YPRPTJT2KM04T0"
    "8XMJDPDIJ5VKULNDDVC2TL7AMND2G7KUDOVWRDR6C5G2H00H6S6XB4HF3WF8KNGA"
    "WSWLGR53SFPCM2II7DDJUJ63UEMBUX4RCBBR2A5OTLJXF57A8E9C5Z4D1FL2QST8"
    "TM84B4SE65G502G2TEMROJ282JCPXC628N76IVSBQ30X658ZTYEY7DQZUQ7X0U2M"
    "YHHUJXH1UEEH18JP98P7T5H691ZSTD9N9JENN9S23QVM9B28RCK7ZEV995WVZGT5"
    "V90HIAHARKGTVWZKN7TF0JHNOOKOBFM1EUEXUPYJENVT546WV5PSG72MD4J773FR"
    "IDX1IB9O7BXOXUQCAG71GJVRBHIGT96KA7O94XYKKQELRF0IH28EZN1CZYFF4MDI"
    "K1MZR0MUTZR5O4D61DSQYI06CRQBQY054VOG050MKSJRMB2AEAYS1NAH5N5KQGDX"
    "DNH4OQM64EZU3D7F32ADL88P50U1IYJH7B6ARLP8K0UJT15N9Y0Q5SPHS9PE1E90"
    "XYMQEJ3YQ1OGSETRQ80E7YXNSTMPRJP76KQI1TP7JZCUFY10F27ZI7BAE4FLA25R"
    ;

// sizeof counts the terminator, so the literal must hold exactly 1024 characters.
static_assert(sizeof(kBuiltInKeySource) == kKeySourceLength + 1);

// Overwrites a copy of key material before its memory is released.
class WipedString {
public:
    std::string text;
    // Zeroes the characters before the string releases its memory.
    ~WipedString() { explicit_bzero(text.data(), text.size()); }
};

bool ReadKeySource(WipedString& source)
{
    const char* fileName = std::getenv("BENCHMARK_KEY_SOURCE_FILE");
    if (fileName == nullptr || *fileName == '\0') {
        source.text.assign(kBuiltInKeySource, kKeySourceLength);
        return true;
    }
    // Opened at the end so that tellg gives the file size; a failed open gives -1.
    std::ifstream file(fileName, std::ios::binary | std::ios::ate);
    const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : -1;
    // Up to 4096 bytes are accepted before trimming, which leaves room for trailing white space;
    // larger files are rejected without being read.
    if (size < 0 || size > 4 * static_cast<std::streamoff>(kKeySourceLength)) {
        wxLogError("%s: cannot read the key source file %s", "GetKeyText", fileName);
        return false;
    }
    WipedString raw;
    raw.text.resize(static_cast<size_t>(size));
    file.seekg(0);
    file.read(raw.text.data(), size);
    // Trailing white space (a final line feed) is not part of the text.
    size_t length = raw.text.size();
    // A file of 1024 characters followed by "\r\n" (1026 bytes) trims to 1024.
    while (length > 0 && std::isspace(static_cast<unsigned char>(raw.text[length - 1])))
        --length;
    source.text.assign(raw.text, 0, length);
    if (!IsValidKeySource(source.text)) {
        wxLogError("%s: the key source file %s must hold %d upper-case letters and digits",
                   "GetKeyText", fileName, static_cast<int>(kKeySourceLength));
        return false;
    }
    return true;
}

} // namespace

bool IsValidKeySource(const std::string& text)
{
    if (text.size() != kKeySourceLength)
        return false;
    for (unsigned char c : text) {
        // Only upper-case letters and digits pass; a lower-case letter or a space anywhere fails.
        if (!std::isupper(c) && !std::isdigit(c))
            return false;
    }
    return true;
}

wxString GetKeyText(int index)
{
    // The last character picked is index + 31 * 32 = index + 992, which must be below 1024, so
    // indices 0 through 31 pass and 32 is rejected.
    if (index < 0 || index + (kKeyTextLength - 1) * kKeyTextStep >= kKeySourceLength) {
        wxLogError("%s: no key text %d", "GetKeyText", index);
        return wxString();
    }
    WipedString source;
    if (!ReadKeySource(source))
        return wxString();
    WipedString key;
    for (size_t i = 0; i < kKeyTextLength; ++i)
        key.text.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(source.text[index + i * kKeyTextStep]))));
    return WidenAnsi(key.text);
}
