#include "engine/crypto/Crypto.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace engine::crypto;

std::string bytes(std::initializer_list<unsigned char> list) {
    return std::string(list.begin(), list.end());
}

TEST(Digest, Md5HexKnownVectors) {
    EXPECT_EQ(md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    // Hashed as UTF-8 bytes (checked with md5sum).
    EXPECT_EQ(md5Hex("h\xC3\xA9llo w\xC3\xB6rld"), "ed0c22cc110ede12327851863c078138");
}

TEST(Digest, Sha1Base64KnownVectors) {
    EXPECT_EQ(sha1Base64("abc"), "qZk+NkcGgWq6PiVxeFDCbJzQ2J0=");
    EXPECT_EQ(sha1Base64(""), "2jmj7l5rSw0yVb/vlWAYkK/YBwk=");
    EXPECT_EQ(sha1Base64("The quick brown fox jumps over the lazy dog"), "L9ThxnotKPzthJ7hu3bnORuT6xI=");
}

TEST(Digest, StreamingSha1MatchesOneShotAndStartsOver) {
    const std::string text = "The quick brown fox jumps over the lazy dog";
    Sha1 sha;
    for (std::size_t i = 0; i < text.size(); i += 5) {
        sha.update(text.data() + i, std::min<std::size_t>(5, text.size() - i));
    }
    sha.update(nullptr, 0);
    EXPECT_EQ(sha.finishBase64(), sha1Base64(text));
    // After finishing, the same object digests a fresh stream.
    sha.update("abc", 3);
    EXPECT_EQ(sha.finishBase64(), "qZk+NkcGgWq6PiVxeFDCbJzQ2J0=");
    EXPECT_EQ(sha.finishBase64(), sha1Base64(""));
}

TEST(Base64, EncodesWithPaddingAndDecodesBack) {
    const struct {
        std::string plain, encoded;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {bytes({0x00, 0xff, 0xfe, 0x3e, 0x3f}), "AP/+Pj8="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base64Encode(c.plain), c.encoded);
        EXPECT_EQ(base64Decode(c.encoded), c.plain) << c.encoded;
    }
}

TEST(Base64, DecodeIgnoresWhitespace) {
    EXPECT_EQ(base64Decode(" Zm9v\r\nYmFy\n"), "foobar");
    EXPECT_EQ(base64Decode("Zm9vYg =\t="), "foob");
}

TEST(Base64, DecodeRejectsWhatIsNotBase64) {
    for (const char* text : {"Zm9", "Zm9vY", "Zm9v!", "Zm-v", "Zm_v",
                             "Zg=", "Z===", "====", "Zg==Zg==", "Zm=v", "Zg==\x01", "\xC3\xA9\xC3\xA9"}) {
        EXPECT_EQ(base64Decode(text), std::nullopt) << text;
    }
}

TEST(Aes, MatchesOpensslCommandLine) {
    // Computed once with
    //   printf 'Hello, ball!' | openssl enc -aes-128-cbc -K 7265736f757263650000000000000000
    //     -iv 7265736f757263650000000000000000 | xxd -i
    // ("resource" copied into 16 zero bytes, as key and IV).
    const std::string expected = bytes(
        {0x07, 0xb1, 0x86, 0x24, 0xe2, 0x76, 0x30, 0x89, 0x0c, 0x5c, 0xab, 0xb4, 0x13, 0x62, 0x33, 0xb8});
    EXPECT_EQ(aesEncrypt("Hello, ball!", "resource"), expected);
    EXPECT_EQ(aesDecrypt(expected, "resource"), "Hello, ball!");
    // Same key; printf '' | openssl enc ... : an empty text is one block of padding.
    EXPECT_EQ(aesEncrypt("", "resource"), bytes({0x06, 0xa5, 0xd5, 0x95, 0xc9, 0xd0, 0x15, 0xcc, 0x99, 0xdf,
                                                 0x44, 0x0a, 0xfe, 0x18, 0x9d, 0x46}));
    // Same key; two blocks, checked as Base64 (... | base64).
    EXPECT_EQ(base64Encode(aesEncrypt("The ball rolls on the beat.", "resource")),
              "1fUQIlvK5MM7VAtsdzP/1vWntyl+tpMYTVTTcTe+gHc=");
}

TEST(Aes, RoundTripsEveryLengthAndKeyShape) {
    const std::string lengths[] = {"", std::string(15, 'a'), std::string(16, 'b'), std::string(17, 'c'),
                                   std::string(100000, '\xA7')};
    const char* keys[] = {"", "k", "0123456789abcdef", "0123456789abcdef-and-more",
                          "cl\xC3\xA9 \xE9\x9F\xB3\xE4\xB9\x90"};
    for (const auto& plain : lengths) {
        for (const char* key : keys) {
            const std::string cipher = aesEncrypt(plain, key);
            EXPECT_EQ(cipher.size(), (plain.size() / 16 + 1) * 16);
            EXPECT_EQ(aesDecrypt(cipher, key), plain) << "length " << plain.size() << " key " << key;
        }
    }
}

TEST(Aes, KeyIsFirstSixteenBytesPaddedWithZeros) {
    const std::string plain = "track element";
    EXPECT_EQ(aesEncrypt(plain, "0123456789abcdefXYZ"), aesEncrypt(plain, "0123456789abcdef"));
    EXPECT_EQ(aesEncrypt(plain, "abc"), aesEncrypt(plain, std::string("abc\0\0\0", 6)));
    EXPECT_NE(aesEncrypt(plain, "abc"), aesEncrypt(plain, "abd"));
}

TEST(Aes, BuffersThatDoNotDecryptAreNullopt) {
    const std::string cipher = aesEncrypt("The ball rolls on the beat.", "resource");
    EXPECT_EQ(aesDecrypt(cipher, "resourcf"), std::nullopt);                // wrong key
    EXPECT_EQ(aesDecrypt(cipher.substr(0, 31), "resource"), std::nullopt);  // not whole blocks
    EXPECT_EQ(aesDecrypt(cipher.substr(0, 16), "resource"), std::nullopt);  // last block missing
    EXPECT_EQ(aesDecrypt("", "resource"), std::nullopt);
    // One block enciphered without padding (openssl enc -aes-128-cbc -nopad, same key and IV)
    // whose plain text ends in 0x11: a pad longer than a block.
    EXPECT_EQ(aesDecrypt(bytes({0xa1, 0xc4, 0x2c, 0xc7, 0x04, 0x2f, 0x98, 0x96, 0xd5, 0xff, 0x1a, 0x84, 0xdc,
                                0x3c, 0xf7, 0x4a}),
                         "resource"),
              std::nullopt);
    // ... and one whose plain text ends in 03 02: pad bytes that disagree.
    EXPECT_EQ(aesDecrypt(bytes({0x4d, 0x5b, 0x51, 0xf7, 0x5b, 0x10, 0xf9, 0x85, 0xf8, 0x66, 0xfd, 0x8a, 0xf7,
                                0x88, 0xb6, 0x06}),
                         "resource"),
              std::nullopt);
}

}  // namespace
