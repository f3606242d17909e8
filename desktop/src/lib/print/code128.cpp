/*
 * Turns text into the bar and space widths of a Code 128 symbol: start B, one pattern per
 * character, the check symbol, the stop pattern and its closing bar. Each step appends to one
 * vector, so the order of the calls is the order of the bars.
 */
#include "code128.hpp"

#include <array>

namespace velkor {
namespace {

// The bar/space patterns of symbol values 0-106, six widths each (stop adds a final bar).
constexpr std::array<const char*, 107> kPatterns{
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "233111"};
constexpr int kStartB = 104;
constexpr int kStop = 106;
constexpr int kCheckModulus = 103;

void append(std::vector<int>& widths, int value) {
    // at() throws for a value outside the table; subtracting '0' turns each digit character into
    // its width.
    for (const char* p = kPatterns.at(static_cast<std::size_t>(value)); *p != '\0'; ++p) {
        widths.push_back(*p - '0');
    }
}

}  // namespace

std::vector<int> code128Widths(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    std::vector<int> widths;
    append(widths, kStartB);
    int checksum = kStartB;
    int position = 1;
    for (const char c : text) {
        // Where char is signed, bytes above 127 are negative and fail the first test; where it is
        // unsigned they fail the second.
        if (c < ' ' || c > '~') {
            return {};
        }
        const int value = c - ' ';
        append(widths, value);
        // Weights count from 1 and the start value is already in the sum: AB gives 104 + 33 * 1 +
        // 34 * 2 = 205, and 205 % 103 = 102 is the check value.
        checksum += value * position++;
    }
    append(widths, checksum % kCheckModulus);
    append(widths, kStop);
    widths.push_back(2);  // the stop pattern's closing bar
    return widths;
}

}  // namespace velkor
