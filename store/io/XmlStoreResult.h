#pragma once
// Result codes of the XML stores of the record plan and tour files; 0 is success.

enum XmlStoreResult {
    XML_STORE_OK = 0,
    XML_STORE_INVALID_PARAM = -101,   // no path, or a parameter that cannot be used
    XML_STORE_FILE_FAILED = -102,     // the file could not be loaded or saved
    XML_STORE_NO_ROOT = -201,         // the root element is missing
    XML_STORE_NO_ATTRIBUTE = -202,    // a required attribute is missing
};
