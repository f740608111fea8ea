/*
 * Translates the numeric results of the cloud account service into text for the user. A fixed
 * table maps each known code to a language key; Key searches it and Text hands the key it finds to
 * the language object. A code outside the table still gives a readable message that carries its
 * number, so an unexpected result can be reported. The table is constant and the class keeps no
 * state of its own, so the order of calls does not matter here.
 */
#include "app/CCloudResultTexts.h"

#include "app/CInitLanguage.h"

namespace {

// One row of the table. The number is what a caller looks up, and the text serves as the key for
// the translation, so it is not necessarily what the user reads.
struct CloudResult {
    int code;
    // The pointer is handed out by Key as it is; it belongs to the table and must not be freed by
    // the caller.
    const char* key;
};

// Each code stands in one row only, but a text may serve several codes: 1002 and 2200 both give
// "User not exist", 2150 and 2250 both "Incorrect verification code". A code can therefore not be
// found back from its text. The rows are sorted by code for the reader; the search does not depend
// on it. The numbers have gaps, for example between 7008 and 7012, so a code cannot serve as an
// index into the array.
const CloudResult kCloudResults[] = {
    {0, LANGKEY("Success")},
    {201, LANGKEY("Open log file failed")},
    {1001, LANGKEY("Authentication error,please log in again")},
    {1002, LANGKEY("User not exist")},
    {1003, LANGKEY("Your computer time gravely deviates from the standard time, please retry after adjustment")},
    {1004, LANGKEY("The username and password do not match, please try again")},
    {1005, LANGKEY("Logged in elsewhere")},
    {1006, LANGKEY("App type error")},
    {1100, LANGKEY("Password could not be less than 6 letters")},
    {2000, LANGKEY("Incorrect data type")},
    {2001, LANGKEY("Command parameter error")},
    {2002, LANGKEY("Body parameter error")},
    {2003, LANGKEY("Body to array error")},
    {2004, LANGKEY("Lack ID parameter")},
    {2005, LANGKEY("Lack page parameter")},
    {2006, LANGKEY("Page parameter must be bigger than 0")},
    {2007, LANGKEY("Lack page size parameter")},
    {2008, LANGKEY("Page size parameter must be bigger than 0")},
    {2009, LANGKEY("Page or page size parameter must be bigger than 0")},
    {2010, LANGKEY("Lack port parameter")},
    {2011, LANGKEY("Platform data error")},
    {2012, LANGKEY("Code type error")},
    {2100, LANGKEY("Core code error")},
    {2101, LANGKEY("Incorrect email format")},
    {2102, LANGKEY("Invalid mobile number")},
    {2103, LANGKEY("Fail to send activate email, please check email address again")},
    {2104, LANGKEY("Fail to send activate message,please try again later")},
    {2105, LANGKEY("Already activated")},
    {2150, LANGKEY("Incorrect verification code")},
    {2151, LANGKEY("Edit error")},
    {2152, LANGKEY("Already registered")},
    {2200, LANGKEY("User not exist")},
    {2201, LANGKEY("Submit failed")},
    {2222, LANGKEY("cloud_info service is expired")},
    {2250, LANGKEY("Incorrect verification code")},
    {2251, LANGKEY("Verification code expired, please request again")},
    {2300, LANGKEY("Platform error,please try again later")},
    {2350, LANGKEY("Account not exist")},
    {2351, LANGKEY("Account not valid")},
    {2352, LANGKEY("Incorrect password")},
    {2400, LANGKEY("Lack necessary parameter in share")},
    {2450, LANGKEY("Lack necessary parameter in service")},
    {2500, LANGKEY("Agent user name and password not match")},
    {2501, LANGKEY("Agent status invalid")},
    {2502, LANGKEY("Chip code error")},
    {2503, LANGKEY("Scheme code error")},
    {2504, LANGKEY("Product code error")},
    {2505, LANGKEY("Agent not exist")},
    {2550, LANGKEY("Fail to obtain device, cannot check ROM")},
    {2600, LANGKEY("Agent user not exist")},
    {2601, LANGKEY("Agent status invalid")},
    {2650, LANGKEY("Latest version already")},
    {2700, LANGKEY("Message push setting")},
    {2750, LANGKEY("Corresponding order not found")},
    {2751, LANGKEY("Already solved")},
    {2752, LANGKEY("Service expired")},
    {2800, LANGKEY("Price not obtained")},
    {2850, LANGKEY("Device info not match")},
    {2851, LANGKEY("Cloud storage can not open")},
    {2852, LANGKEY("Corresponding service not found")},
    {2853, LANGKEY("Service degraded")},
    {2854, LANGKEY("currency conflict")},
    {2890, LANGKEY("Cloud storage can not open")},
    {2891, LANGKEY("Order not found")},
    {2892, LANGKEY("Service not found")},
    {5001, LANGKEY("Device ID not exist")},
    {5002, LANGKEY("No service information")},
    {5003, LANGKEY("Fail to follow")},
    {5004, LANGKEY("Already followed")},
    {5005, LANGKEY("Not followed,cannot cancel")},
    {5006, LANGKEY("Already added")},
    {5007, LANGKEY("Failed as you are not device owner")},
    {5008, LANGKEY("Not shared, cannot cancel")},
    {5009, LANGKEY("Already public shared")},
    {5010, LANGKEY("Already shared")},
    {5011, LANGKEY("Service not opened,cannot close")},
    {5012, LANGKEY("No device yet, cannot check ROM")},
    {5013, LANGKEY("Fail to obtain device information,cannot check ROM")},
    {5014, LANGKEY("Fail to obtain product code, cannot check ROM")},
    {5015, LANGKEY("Latest ROM already")},
    {5016, LANGKEY("No product information")},
    {5017, LANGKEY("No manufacturer information")},
    {5018, LANGKEY("Fail to obtain device information,cannot check ROM")},
    {5019, LANGKEY("Fail to set device active time")},
    {7006, LANGKEY("Device ID not exist")},
    {7007, LANGKEY("Centre device ID not exist")},
    {7008, LANGKEY("Query error")},
    {7012, LANGKEY("This Scenario not exist")},
    {7013, LANGKEY("Device info not found")},
    {7016, LANGKEY("New scenario device error")},
    {7018, LANGKEY("Scenario device replacement error")},
    {7022, LANGKEY("Pushing message not exist")},
    {7023, LANGKEY("Specified scenarios not exist")},
    {7024, LANGKEY("Incorrect message pushing value")},
    {7025, LANGKEY("Bell reporting query error")},
    {7026, LANGKEY("Corresponding scenarios query error")},
    {7027, LANGKEY("Scenarios replacement error")},
    {7036, LANGKEY("Specified scenarios not exist")},
    {7037, LANGKEY("Device status error")},
    {7043, LANGKEY("Status query error")},
    {7044, LANGKEY("Device IDS request error")},
    {7045, LANGKEY("Request scenarios error")},
    {7062, LANGKEY("Parameter transmission error")},
    {7082, LANGKEY("Parameter transmission error")},
    {8000, LANGKEY("Invalid access parameter")},
    {8001, LANGKEY("Fail to resolute domain name,please check network")},
    {8002, LANGKEY("Unsupported operation")},
    {8003, LANGKEY("Unknown error")},
    {8004, LANGKEY("Fail to connect server, please log in again")},
    {8005, LANGKEY("Fail to connect network")},
    {8006, LANGKEY("Test error,please check network")},
    {8007, LANGKEY("Invalid test data")},
    {8008, LANGKEY("Fail to upload test data")},
    {8009, LANGKEY("Connection time-out,please try again")},
    {8010, LANGKEY("Network error-8010")},
    {8011, LANGKEY("Network error-8011")},
    {8012, LANGKEY("Network error-8012")},
    {8013, LANGKEY("Network error-8013")},
    {8014, LANGKEY("Network error-8014")},
    {8015, LANGKEY("Network error-8015")},
    {8016, LANGKEY("Incorrect username/password")},
    {8017, LANGKEY("Network error-8017")},
    {8018, LANGKEY("Network error-8018")},
    {8019, LANGKEY("Network error-8019")},
    {8020, LANGKEY("Network error-8020")},
    {80022, LANGKEY("User account or password wrong")},
    {100032, LANGKEY("Safe guard plan not exist")},
};

// Catches a row lost or added by accident while editing. Whoever adds a code on purpose must raise
// the number as well: a 128th row stops the build until this line says 128.
static_assert(sizeof(kCloudResults) / sizeof(kCloudResults[0]) == 127, "127 cloud result codes");

}  // namespace

const char* CCloudResultTexts::Key(int code)
{
    // Goes through the rows from the top and stops at the first match. With 127 rows and a call
    // per result to show, a plain search is enough. Code 0 is an ordinary row too and gives
    // "Success", so a caller must not take a key that was found as a sign of failure.
    for (const CloudResult& result : kCloudResults)
        if (result.code == code)
            return result.key;
    // The null pointer tells an unknown code apart from a known one; Text relies on it to choose
    // the fallback, and other callers must test for it before using the key.
    return nullptr;
}

QString CCloudResultTexts::Text(int code)
{
    const CInitLanguage* language = CInitLanguage::GetInstance();
    // The pointer declared in the condition exists only for this branch, so a null key cannot
    // reach GetString.
    if (const char* key = Key(code))
        return language->GetString(key);
    // The translated text goes in first and the number second, in brackets. Code 7009 has no row,
    // so with an untranslated key the user sees "Unknow error(7009)". The key is spelled exactly
    // like this on purpose of the lookup: changing it here alone would ask for a different key.
    return QStringLiteral("%1(%2)").arg(language->GetString(LANGKEY("Unknow error"))).arg(code);
}
