// The simulated bureau's reports: built from what the request says, ended by CTRL-Q, and long or
// full of control characters when a test asks.
#include "sim/reports.hpp"

#include <gtest/gtest.h>

namespace krx::sim {
namespace {

// An inquiry is a run of segments, each ended by a full stop and a carriage return. In the NJ
// segment the empty field after Q parts the two applicants; MARY,A carries no surname, and the
// report must print her as SMITH, MARY A.
const char* const kInquiry =
    "NJ-SMITH,JOHN,Q,,MARY,A.\rCA-12,MAIN ST,APT 4,SPRINGFIELD,IL,62701.\rMP-OAK AVE,DAYTON,OH,45402.\r"
    "ES-ACME CORP,CLERK.\rID-SSS-123-45-6789,BDS-01/02/60,SSO-987-65-4321.\r";

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(Reports, CreditReportNamesTheConsumerAndTheIdentificationSent) {
    Config c;
    std::string r = BureauReply(kInquiry, c);
    EXPECT_TRUE(r.starts_with("\r\nCONSUMER CREDIT REPORT\r\nJOINT INQUIRY\r\n")) << r;
    for (const char* line :
         {"\r\nCONSUMER: SMITH, JOHN Q\r\n", "\r\nJOINT APPLICANT: SMITH, MARY A\r\n",
          "\r\nCURRENT ADDRESS: 12 MAIN ST APT 4, SPRINGFIELD IL 62701\r\n",
          "\r\nFORMER MAILING ADDRESS: OAK AVE, DAYTON OH 45402\r\n", "\r\nEMPLOYMENT: ACME CORP CLERK\r\n",
          "\r\nIDENTIFICATION SENT: SSS-123-45-6789 BDS-01/02/60 SSO-987-65-4321\r\n", "\r\nTRADE LINES:\r\n",
          "\r\nEND OF REPORT\r\n\x11"})
        EXPECT_TRUE(Has(r, line)) << line << "\n" << r;
    // The search above finds the end mark anywhere in the text; this makes sure that nothing
    // follows it.
    EXPECT_TRUE(r.ends_with("\x11"));
    EXPECT_EQ(r, BureauReply(kInquiry, c));  // the same consumer, the same report
    EXPECT_NE(r, BureauReply("NM-JONES,ANN.\rID-SSS-111-22-3333.\r", c));
    // Nothing but printable text, CR LF and the end mark.
    for (char ch : r) EXPECT_TRUE((ch >= 32 && ch <= 126) || ch == '\r' || ch == '\n' || ch == 17) << int(ch);
}

TEST(Reports, DtecDecodeAndOtherRequests) {
    Config c;
    std::string dtec = BureauReply("DTEC-123-45-6789.", c);
    EXPECT_TRUE(dtec.starts_with("\r\nDTEC SEARCH\r\nSOCIAL SECURITY NUMBER 123-45-6789\r\n")) << dtec;
    EXPECT_TRUE(Has(dtec, "\r\n1. ")) << dtec;
    EXPECT_TRUE(dtec.ends_with("END OF DTEC REPORT\r\n\x11"));

    std::string decode = BureauReply("ARDT-AB12.", c);
    EXPECT_TRUE(decode.starts_with("\r\nSUBSCRIBER DECODE\r\nSUBSCRIBER CODE AB12\r\nNAME: ")) << decode;
    EXPECT_TRUE(decode.ends_with("END OF DECODE\r\n\x11"));

    // Without a code ARDT brings the opening text, and ARDT-END brings no reply at all, not even
    // an end mark. Only another code after the hyphen, such as AB12 above, brings a decode report.
    EXPECT_EQ(BureauReply("ARDT.", c), c.decode_opening_text);
    EXPECT_EQ(BureauReply("ARDT-END.", c), "");
    // The closing carriage return of the request must not be repeated in the reply.
    EXPECT_EQ(BureauReply("HELLO\r", c), "\r\nREQUEST RECEIVED: HELLO\r\nEND OF REPLY\r\n\x11");
}

TEST(Reports, LongRepliesFormFeedsControlsAndNoEndMarkOnDemand) {
    Config c;
    c.reply_min_chars = 3000;
    for (const char* request : {kInquiry, "DTEC-123-45-6789.", "ARDT-AB12."}) {
        std::string r = BureauReply(request, c);
        EXPECT_GE(r.size(), 3000u) << request;
        // The minimum may be overshot, since padding need not stop exactly at 3000, but by less
        // than 200 characters.
        EXPECT_LT(r.size(), 3200u) << request;
    }
    // The minimum of 3000 characters still holds in this configuration, so the reply is long
    // enough to have several pages.
    c.reply_form_feeds = true;
    std::string paged = BureauReply(kInquiry, c);
    // The first form feed may stand just before the title or just after it; either place passes.
    EXPECT_TRUE(Has(paged, "\r\n\fCONSUMER CREDIT") || Has(paged, "CREDIT REPORT\r\n\f")) << paged;
    EXPECT_GE(std::count(paged.begin(), paged.end(), '\f'), 2);

    Config controls;
    controls.reply_controls = true;
    std::string r = BureauReply("DTEC-123-45-6789.", controls);
    EXPECT_TRUE(r.starts_with(std::string("\r\n\a\x1b[1mDTEC SEARCH\x1b[0m\r\n\0\x7f", 22))) << r;

    // A fresh configuration, so that neither the length nor the controls set above play a part.
    Config open;
    open.reply_end_mark = false;
    EXPECT_EQ(BureauReply("DTEC-123-45-6789.", open).find('\x11'), std::string::npos);
}

}  // namespace
}  // namespace krx::sim
