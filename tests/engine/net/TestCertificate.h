/*
 * Makes a P-256 key and a certificate signed with that same key, and keeps both as PEM files in a
 * folder that lives as long as the object. The constructor does the whole job and records the
 * outcome, so ok() has to be checked before certFile() and keyFile() are handed to a server.
 * Whatever reads the files by path must do so before the object is destroyed.
 */
#pragma once

// A self-signed certificate for 127.0.0.1, made at test time, for loopback HTTPS servers.
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace engine::test {

// The certificate and its key, written as PEM files into a fresh folder.
class SelfSignedCertificate {
public:
    // The process id keeps test binaries running side by side apart, and the counter separates
    // objects within one process: process 500 gets folders ending in 500-0, then 500-1.
    SelfSignedCertificate()
        : dir_(std::filesystem::temp_directory_path() / ("lumirose-tls-" + std::to_string(getpid()) + "-" + std::to_string(Counter()++))) {
        std::filesystem::create_directories(dir_);
        ok_ = Write();
    }
    ~SelfSignedCertificate() {
        std::error_code ec;
        // The overload taking an error code reports a failed removal there instead of throwing,
        // which a destructor must not do.
        std::filesystem::remove_all(dir_, ec);
    }
    [[nodiscard]] bool ok() const { return ok_; }
    [[nodiscard]] std::string certFile() const { return (dir_ / "cert.pem").string(); }
    [[nodiscard]] std::string keyFile() const { return (dir_ / "key.pem").string(); }

private:
    static int& Counter() {
        static int n = 0;
        return n;
    }
    bool Write() const {
        std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
        std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
        if (!key || !cert) return false;
        // X.509 versions are numbered from zero, so 2 means version 3, the one that allows the
        // extensions added below.
        X509_set_version(cert.get(), 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
        // Valid from a minute ago, so it already holds at an immediate handshake, until 86400
        // seconds from now.
        X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
        X509_set_pubkey(cert.get(), key.get());
        X509_NAME* name = X509_get_subject_name(cert.get());
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        // Issuer equals subject, so the certificate can stand as its own trusted root when a
        // client names it as the CA file.
        X509_set_issuer_name(cert.get(), name);
        // A client connecting to a bare IP address looks for it among the alternative names, as an
        // IP entry.
        for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                         std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, nullptr, nid, value);
            if (!ext) return false;
            // X509_add_ext stores a copy, so the extension made here still has to be freed.
            X509_add_ext(cert.get(), ext, -1);
            X509_EXTENSION_free(ext);
        }
        // Signing comes last because the signature covers the fields and extensions set above.
        if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) return false;
        return WritePem(certFile(), [&](FILE* f) { return PEM_write_X509(f, cert.get()); }) &&
               WritePem(keyFile(), [&](FILE* f) {
                   return PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
               });
    }

    template <typename Writer>
    static bool WritePem(const std::string& path, Writer write) {
        FILE* f = std::fopen(path.c_str(), "w");
        if (!f) return false;
        const bool ok = write(f) == 1;
        // fclose is evaluated first, so the file is closed even after a failed write, and a
        // failure to flush buffered data also counts as failure.
        return std::fclose(f) == 0 && ok;
    }

    std::filesystem::path dir_;
    bool ok_ = false;
};

}  // namespace engine::test
