/*
 * Gives tests one shared list of sentences in several scripts, paired with a code and a width
 * flag. The list is built on the first call and handed out by const reference afterwards, so a
 * parameterized suite can take its cases straight from it.
 */
#pragma once
// One line per game language, with what a correct rendering looks like.
#include <ostream>
#include <string>
#include <vector>

namespace unseen::test {

struct LanguageSample {
    std::string code;
    std::string line;
    bool cjk;  // full-width characters, wrapped anywhere
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the struct's namespace;
// a failing case then prints as "ko" instead of raw bytes.
inline void PrintTo(const LanguageSample& s, std::ostream* os) { *os << s.code; }

inline const std::vector<LanguageSample>& LanguageSamples() {
    static const std::vector<LanguageSample> samples{
        {"en", "The door at the end of the hall is locked.", false},
        {"es", "La puerta al final del pasillo está cerrada con llave.", false},
        {"pt", "A porta no fim do corredor está trancada, não há saída.", false},
        {"rs", "Дверь в конце коридора заперта на ключ.", false},
        {"it", "La porta in fondo al corridoio è chiusa a chiave.", false},
        {"gr", "Die Tür am Ende des Flurs ist verschlossen, größer Ärger.", false},
        {"jp", "廊下の突き当たりのドアには鍵がかかっている。", true},
        {"zh-CN", "走廊尽头的门是锁着的，没有出口。", true},
        {"ko", "복도 끝의 문은 잠겨 있다.", true},
        {"hi", "कक्षा का दरवाज़ा बंद है और चाबी खो गई।", false},
    };
    return samples;
}

}  // namespace unseen::test
