#include "net/MultipartBody.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <random>

namespace net {

namespace {

std::string randomBoundary() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device device;
    std::string boundary = "Pelinor-Boundary-";
    for (int i = 0; i < 24; ++i) boundary.push_back(kHex[device() % 16]);
    return boundary;
}

// Quotes and line breaks in a name would end the header field early.
std::string quotedParameter(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '"')
            out += "%22";
        else if (c == '\r')
            out += "%0D";
        else if (c == '\n')
            out += "%0A";
        else
            out.push_back(c);
    }
    return out;
}

void append(MultipartBody::Bytes& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

MultipartBody::MultipartBody() : boundary_(randomBoundary()) {}
MultipartBody::MultipartBody(std::string boundary) : boundary_(std::move(boundary)) {}

void MultipartBody::addField(std::string name, std::string value) {
    fields_.push_back({std::move(name), std::move(value)});
}

void MultipartBody::addFile(std::string name, Bytes data, std::string fileName,
                            std::string contentType) {
    if (contentType.empty()) contentType = mimeTypeForFileName(fileName);
    files_.push_back(
        {std::move(name), std::move(data), std::move(fileName), std::move(contentType)});
}

std::string MultipartBody::contentType() const {
    return "multipart/form-data; boundary=" + boundary_;
}

MultipartBody::Bytes MultipartBody::bytes() const {
    Bytes out;
    const std::string delimiter = "--" + boundary_ + "\r\n";
    for (const auto& field : fields_) {
        append(out, delimiter);
        append(out, "Content-Disposition: form-data; name=\"" + quotedParameter(field.name) +
                        "\"\r\n\r\n");
        append(out, field.value);
        append(out, "\r\n");
    }
    for (const auto& file : files_) {
        append(out, delimiter);
        append(out, "Content-Disposition: form-data; name=\"" + quotedParameter(file.name) +
                        "\"; filename=\"" + quotedParameter(file.fileName) + "\"\r\n");
        append(out, "Content-Type: " + file.contentType + "\r\n\r\n");
        out.insert(out.end(), file.data.begin(), file.data.end());
        append(out, "\r\n");
    }
    append(out, "--" + boundary_ + "--\r\n");
    return out;
}

std::string MultipartBody::mimeTypeForFileName(std::string_view fileName) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kTypes = {{
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"png", "image/png"},
        {"gif", "image/gif"},
        {"mp3", "audio/mpeg"},
        {"wav", "audio/wav"},
        {"amr", "audio/amr"},
        {"caf", "audio/x-caf"},
        {"mp4", "video/mp4"},
        {"json", "application/json"},
        {"xml", "application/xml"},
        {"txt", "text/plain"},
        {"html", "text/html"},
        {"pdf", "application/pdf"},
        {"zip", "application/zip"},
        {"plist", "application/x-plist"},
    }};
    std::size_t dot = fileName.rfind('.');
    if (dot != std::string_view::npos) {
        std::string ext(fileName.substr(dot + 1));
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        for (const auto& [e, type] : kTypes)
            if (e == ext) return std::string(type);
    }
    return "application/octet-stream";
}

}  // namespace net
