#pragma once
// net::MultipartBody: a multipart/form-data body. Text fields come first and file parts last,
// each group in the order added, because upload services read the policy and signature fields
// before the file they describe.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace net {

class MultipartBody {
  public:
    using Bytes = std::vector<std::uint8_t>;

    MultipartBody();  // a random boundary
    explicit MultipartBody(std::string boundary);

    void addField(std::string name, std::string value);
    // An empty content type is guessed from the file name's extension.
    void addFile(std::string name, Bytes data, std::string fileName, std::string contentType = {});

    const std::string& boundary() const { return boundary_; }
    std::string contentType() const;  // "multipart/form-data; boundary=..."
    Bytes bytes() const;

    // "image/jpeg" for "a.JPG", ...; "application/octet-stream" when unknown.
    static std::string mimeTypeForFileName(std::string_view fileName);

  private:
    struct Field {
        std::string name, value;
    };
    struct FilePart {
        std::string name;
        Bytes data;
        std::string fileName, contentType;
    };
    std::string boundary_;
    std::vector<Field> fields_;
    std::vector<FilePart> files_;
};

}  // namespace net
