#pragma once
// The two entry points of libZorImageCheck.so, the image-check library that signs
// saved pictures and checks them later. Both take the path of one file as
// NUL-terminated text in the codeset of the caller's locale and return a result code.
// Neither keeps anything between calls; both may be called from any thread.
//
// A signature is an Ed25519 signature over every byte of the file except the
// signature block itself, made with the signing user's key pair (created on first
// use in $XDG_CONFIG_HOME/PellCapdesk/). A file checks as signed and intact when its
// signature is valid and was made by the user's own key or by a public key placed in
// the trusted-keys folder beside it.

#ifdef __cplusplus
extern "C" {
#endif

// Results of CheckFile; only ZOR_CHECK_INTACT means verified.
enum {
    ZOR_CHECK_UNREADABLE = 0,   // no such file, or it cannot be read
    ZOR_CHECK_UNSUPPORTED = 1,  // not a BMP, JPEG, TIFF, PNG or GIF file
    ZOR_CHECK_NOT_SIGNED = 2,   // no signature block
    ZOR_CHECK_ALTERED = 3,      // a signature block that does not match the content
    ZOR_CHECK_INTACT = 4,       // signed by a trusted key and unchanged since
    ZOR_CHECK_UNTRUSTED = 5,    // a valid signature by a key that is not trusted here
};

// Results of AddLicesneToFile; only ZOR_SIGN_DONE means signed.
enum {
    ZOR_SIGN_DONE = 0,
    ZOR_SIGN_UNREADABLE = 1,   // no such file, or it cannot be read
    ZOR_SIGN_UNSUPPORTED = 2,  // not a picture type that can carry a signature
    ZOR_SIGN_NO_KEY = 3,       // the signing key could not be read or created
    ZOR_SIGN_WRITE_FAILED = 4, // the signed file could not be written; the original is unchanged
};

int CheckFile(const char* path);
// Signs the file in place; a signature already present is replaced.
int AddLicesneToFile(const char* path);

#ifdef __cplusplus
}
#endif
