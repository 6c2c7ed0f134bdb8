#include "GeneratedOrderPeople.h"

#include "GeneratedOrder.h"
#include "GeneratedPay.h"

#include "approval/ApprovalStepChain.h"
#include "attendance/punches/PunchCardRules.h"
#include "attendance/punches/PunchOwners.h"
#include "core/Dates.h"
#include "core/RowCheck.h"
#include "organisation/PostRules.h"
#include "personnel/record/EmployeeRecordRules.h"
#include "personnel/requests/PersonnelRequests.h"
#include "personnel/settings/StaffNumber.h"
#include "workflow/approval_paths/ApprovalPathRules.h"
#include "workflow/approval_paths/PersonnelPathRules.h"
#include "workflow/hiring/HireRules.h"
#include "workflow/personnel_desk/DeskRules.h"
#include "workflow/recruitment/RecruitRules.h"

#include "DbFixture.h"

#include <optional>

namespace qt_test::generated {

using namespace q;

QString cardCode(int card)
{
    switch (card) {
    case 0:
        return QStringLiteral("KA01");
    case 1:
        return QStringLiteral("KA02");
    default:
        return QStringLiteral("E01"); // the first person's 工号 (staffText(0))
    }
}

// The ASCII text as typed on a full-width keyboard.
QString fullWidth(const QString& ascii)
{
    QString wide;
    for (const QChar c : ascii)
        wide += QChar(char16_t(c.unicode() - 0x21 + 0xFF01));
    return wide;
}

// The code typed in the spelling; the zero-width character goes after the code's first
// `zeroWidthAt` characters.
QString spelled(const QString& code, int spelling, int zeroWidthAt)
{
    switch (Spelling(spelling)) {
    case Spelling::AsIs:
        return code;
    case Spelling::FullWidth:
        return fullWidth(code);
    case Spelling::LowerCase:
        return code.toLower();
    case Spelling::Blanks:
        return QStringLiteral(" ") + code + QStringLiteral("\u3000");
    case Spelling::ZeroWidth:
        return code.left(zeroWidthAt) + QChar(0x200B) + code.mid(zeroWidthAt);
    }
    return code;
}

QString typedCard(int card, int spelling)
{
    return spelled(cardCode(card), spelling, 2);
}

QString identityNumber(int id)
{
    return id == 0 ? QStringLiteral("11010119900101001X") : QStringLiteral("32010219851231002X");
}

QString typedIdentity(int id, int spelling)
{
    const QString number = identityNumber(id);
    switch (Spelling(spelling)) {
    case Spelling::AsIs:
        return number;
    case Spelling::FullWidth:
        return fullWidth(number);
    case Spelling::LowerCase:
        return number.toLower();
    case Spelling::Blanks:
        return number.left(6) + QStringLiteral(" ") + number.mid(6);
    case Spelling::ZeroWidth:
        return number.left(6) + QChar(0x200B) + number.mid(6);
    }
    return number;
}

QString PeopleModel::formalOf(int who) const
{
    for (const auto& [w, number] : formal)
        if (w == who)
            return number;
    return {};
}

QString PeopleModel::firstFormal() const
{
    for (const auto& [who, number] : formal)
        if (number != cardCode(0))
            return number;
    return {};
}

bool PeopleModel::cardEverHeld(int card) const
{
    return std::any_of(holdings.begin(), holdings.end(), [&](const Holding& h) { return h.card == card; });
}

int PeopleModel::carrierOf(int card) const
{
    for (const auto& [who, c] : carried)
        if (c == card)
            return who;
    return -1;
}

int PeopleModel::cardOf(int who) const
{
    for (const auto& [w, c] : carried)
        if (w == who)
            return c;
    return -1;
}

int PeopleModel::ownerOf(int card, const QDate& day) const
{
    const Holding* found = nullptr;
    for (const Holding& h : holdings)
        if (h.card == card && h.holds(day) && (found == nullptr || h.from >= found->from))
            found = &h;
    if (found != nullptr)
        return found->who;
    // A code nobody holds as a card that day is read as a 工号.
    if (card == 0 && cardNumber >= 0)
        return cardNumber;
    return card == 2 ? 0 : -1;
}

namespace {

QDate july(int day)
{
    return QDate(2024, 7, day);
}

QString newcomerNo(int n)
{
    return QStringLiteral("N%1").arg(n + 1, 2, 10, QLatin1Char('0'));
}

QString recordNo(int serial)
{
    return QStringLiteral("P%1").arg(serial, 2, 10, QLatin1Char('0'));
}

// The staff number typed on a record of the identities.
QString typedNumber(int choice, const PeopleModel& c)
{
    switch (NumberChoice(choice)) {
    case NumberChoice::Fresh:
        return recordNo(c.serial);
    case NumberChoice::AnothersFullWidth:
        return QStringLiteral("Ｅ０１"); // E01, the first person's
    case NumberChoice::CardWithBlanks:
        return QStringLiteral(" ") + cardCode(0) + QStringLiteral(" ");
    case NumberChoice::ZeroWidth:
        return QStringLiteral("P") + QChar(0x200B) + QStringLiteral("99");
    case NumberChoice::Formal:
        return c.firstFormal();
    case NumberChoice::FormalFullWidth:
        return fullWidth(c.firstFormal());
    case NumberChoice::FormalWithBlanks:
        return QStringLiteral(" ") + c.firstFormal() + QStringLiteral("\u3000");
    }
    return {};
}

bool typesAFormal(int choice)
{
    return choice >= int(NumberChoice::Formal) && choice < kNumberChoices;
}

// A number choice is there to type: the ones typing a 正式工号 once one was given.
bool numberOk(const PeopleModel& c, int choice)
{
    return choice >= 0 && choice < kNumberChoices && (!typesAFormal(choice) || !c.firstFormal().isEmpty());
}

// The code the card window types: a card's, or (kCards) the first 正式工号 given.
QString typedCardCode(const PeopleModel& c, int card, int spelling)
{
    if (card < kCards)
        return typedCard(card, spelling);
    return spelled(c.firstFormal(), spelling, 1);
}

// Whether the staff number cannot be his: another's 工号 or 正式工号 however typed, a card's code
// once the card was held, a code with a character that shows as nothing.
bool numberRefused(const PeopleModel& c, int choice)
{
    switch (NumberChoice(choice)) {
    case NumberChoice::Fresh:
        return false;
    case NumberChoice::CardWithBlanks:
        return c.cardEverHeld(0) || c.cardNumber >= 0;
    default:
        return true;
    }
}

// The holding of the card typed on the newcomer's record that runs from his first day, if any
// (one typed in spite of an earlier holder begins on the day it was saved instead).
const PeopleModel::Holding* typedOnRecord(const PeopleModel& c, int newcomer)
{
    for (const PeopleModel::Holding& h : c.holdings)
        if (h.who == kNewcomer + newcomer && h.from == c.newcomers[size_t(newcomer)])
            return &h;
    return nullptr;
}

bool leftOf(const OrderModel& m, int who)
{
    return who < kNewcomer && m.people[size_t(who)].left.isValid();
}

// The day the card is issued: of July, or (`type` 1) `day` days after today.
QDate issueDay(const Action& a)
{
    return a.kind == ActionKind::CardIssue && a.type == 1 ? QDate::currentDate().addDays(a.day) : july(a.day);
}

// Whether the card cannot be given to `who` from `day`: typed with a character that shows as
// nothing, the code another person's 工号 or 正式工号, or carried by another employee employed on
// the day (a leaver up to his leaving day, his last).
bool cardRefused(const OrderModel& m, int who, int card, int spelling, const QDate& day)
{
    if (Spelling(spelling) == Spelling::ZeroWidth || card == kCards)
        return true;
    if ((card == 2 && who != 0) || (card == 0 && m.cards.cardNumber >= 0 && m.cards.cardNumber != who))
        return true;
    const int carrier = m.cards.carrierOf(card);
    const auto last = m.cards.lastDays.find(carrier);
    return carrier >= 0 && carrier != who && !leftOf(m, carrier) &&
           (last == m.cards.lastDays.end() || last->second >= day);
}

// The card becomes `who`'s from `from`: its other holding and his own end on `day`, and the
// record that carried it carries it no more.
void hold(PeopleModel& c, int who, int card, const QDate& day, const QDate& from)
{
    for (PeopleModel::Holding& h : c.holdings)
        if (!h.until.isValid() && (h.card == card || h.who == who))
            h.until = day;
    std::erase_if(c.carried,
                  [&](const std::pair<int, int>& k) { return k.first == who || k.second == card; });
    c.carried.push_back({who, card});
    c.holdings.push_back({card, who, from, {}});
}

// What the family began and a later step finishes, drawn more often while it waits (see
// peopleFamilyWeight). A card still on the record of one who has left, to give on:
bool cardToHandOver(const OrderModel& m)
{
    for (int card = 0; card < kCards; ++card)
        if (const int carrier = m.cards.carrierOf(card);
            carrier >= 0 && (leftOf(m, carrier) || m.cards.lastDays.count(carrier)))
            return true;
    return false;
}

// A hire agreed whose 正式工号 is still to give, while no number of its own was given as one.
bool formalToGive(const PeopleModel& c)
{
    return c.firstFormal().isEmpty() && std::any_of(c.hired.begin(), c.hired.end(),
                                                    [&](int h) { return c.formalOf(kRecord + h).isEmpty(); });
}

// A 正式工号 given that few tried to take since.
bool formalToType(const PeopleModel& c)
{
    return !c.firstFormal().isEmpty() && c.formalTyped < 3;
}

// Cards held, and few punches yet to tell their holders apart.
bool punchesToCome(const PeopleModel& c)
{
    return !c.holdings.empty() && c.punches.size() < 2 * c.holdings.size();
}

// An identity typed for a new person is refused while someone holds it, and in a spelling with a
// character that shows as nothing (a zero-width space) whoever holds it: no reader could tell it.
bool identityRefused(const PeopleModel& c, const Action& a)
{
    return c.identities[size_t(a.amount)] != PeopleModel::IdHolder::Nobody ||
           Spelling(a.holding) == Spelling::ZeroWidth;
}

bool typesAnothersFormal(const Action& a)
{
    switch (a.kind) {
    case ActionKind::IdentityRecord:
    case ActionKind::HireAgreed:
    case ActionKind::RecruitPassed:
    case ActionKind::FormalNumber:
        return typesAFormal(a.dept);
    case ActionKind::CardIssue:
        return a.amount == kCards;
    default:
        return false;
    }
}

} // namespace

bool peopleAllowed(const OrderModel& m, const Action& a)
{
    const bool personOk = a.person >= 0 && a.person < int(m.people.size());
    const bool cardOk = a.amount >= 0 && a.amount < kCards;
    const bool spellingOk = a.holding >= 0 && a.holding < kSpellings;
    switch (a.kind) {
    case ActionKind::CardIssue:
    case ActionKind::CardDuringRecordSave:
        // Dated ahead: the card of one whose leaving is dated ahead, to one who stays.
        if (a.kind == ActionKind::CardIssue && a.type == 1)
            return personOk && !leftOf(m, a.person) && !m.cards.lastDays.count(a.person) && cardOk &&
                   m.cards.lastDays.count(m.cards.carrierOf(a.amount)) && spellingOk && a.day >= 0 &&
                   issueDay(a) >= m.cards.clock;
        // Only the card window is drawn typing a 正式工号 as a card (refused, it changes nothing).
        return a.type == 0 && personOk && !leftOf(m, a.person) &&
               (cardOk || (a.kind == ActionKind::CardIssue && a.amount == kCards &&
                           !m.cards.firstFormal().isEmpty())) &&
               spellingOk && a.day >= 1 && july(a.day) >= m.cards.clock && a.day <= 25;
    case ActionKind::CardPunch:
        return cardOk && a.day >= 1 && a.day <= 25;
    case ActionKind::Newcomer:
        return int(m.cards.newcomers.size()) < kMaxNewcomers && a.amount >= 0 && a.amount <= kCards &&
               spellingOk && a.day >= 1 && a.day <= 25;
    case ActionKind::IdentityRecord:
        return a.amount >= 0 && a.amount < kIdentities && spellingOk && numberOk(m.cards, a.dept) &&
               m.cards.serial < 40;
    case ActionKind::IdentityHire:
    case ActionKind::IdentityAtOnce:
        return a.amount >= 0 && a.amount < kIdentities && spellingOk && m.cards.serial < 40;
    case ActionKind::FormalNumber:
        // Once for each hire agreed (`person` the hire); a record typed at the form has no
        // submitting department, so no approver could receive its confirmation.
        return a.person >= 0 && a.person < int(m.cards.hired.size()) &&
               m.cards.formalOf(kRecord + m.cards.hired[size_t(a.person)]).isEmpty() &&
               (NumberChoice(a.dept) == NumberChoice::Fresh ||
                NumberChoice(a.dept) == NumberChoice::AnothersFullWidth ||
                NumberChoice(a.dept) == NumberChoice::CardWithBlanks ||
                (typesAFormal(a.dept) && numberOk(m.cards, a.dept)));
    case ActionKind::HireAgreed:
        return a.amount >= 0 && a.amount < kIdentities && spellingOk && numberOk(m.cards, a.dept) &&
               m.cards.serial < 40;
    case ActionKind::EntryDayCorrected:
        // A newcomer whose card was typed on his record, his first day moved earlier in July.
        return a.person >= 0 && a.person < int(m.cards.newcomers.size()) && a.day >= 1 &&
               a.day < m.cards.newcomers[size_t(a.person)].day() && typedOnRecord(m.cards, a.person) != nullptr;
    case ActionKind::IdentityChanged:
        // Of a person of the company on a post of his, once.
        return personOk && !leftOf(m, a.person) && !m.cards.identityChanged.count(a.person) &&
               !m.people[size_t(a.person)].holdings.empty() && a.amount >= 0 && a.amount < kIdentities &&
               spellingOk;
    case ActionKind::RecruitPassed:
        // On a post of a category no attendance type covers, in a month nobody is paid: a recruit
        // passed stands on no sheet and in no pay type's member list.
        return !m.company.paid && a.amount >= 0 && a.amount < kIdentities && spellingOk &&
               (NumberChoice(a.dept) == NumberChoice::Fresh ||
                NumberChoice(a.dept) == NumberChoice::AnothersFullWidth ||
                NumberChoice(a.dept) == NumberChoice::ZeroWidth ||
                (typesAFormal(a.dept) && numberOk(m.cards, a.dept))) &&
               m.cards.serial < 40;
    default:
        return false;
    }
}

void peopleApply(OrderModel& m, const Action& a)
{
    PeopleModel& c = m.cards;
    const QDate day = issueDay(a);
    m.refusedLast = false;
    if (typesAnothersFormal(a))
        ++c.formalTyped;
    switch (a.kind) {
    case ActionKind::CardIssue:
    case ActionKind::CardDuringRecordSave:
        c.clock = day;
        m.refusedLast = cardRefused(m, a.person, a.amount, a.holding, day);
        c.recordChanged = !m.refusedLast &&
                          (c.cardOf(a.person) != a.amount ||
                           c.typedSmall.count(a.person) != (a.holding == int(Spelling::LowerCase) ? 1u : 0u));
        if (!m.refusedLast) {
            hold(c, a.person, a.amount, day, day);
            if (a.holding == int(Spelling::LowerCase))
                c.typedSmall.insert(a.person);
            else
                c.typedSmall.erase(a.person);
        }
        // The record saved from what was read, where nothing changed it since, renames him.
        if (a.kind == ActionKind::CardDuringRecordSave && !c.recordChanged)
            ++c.renamed[a.person];
        return;
    case ActionKind::CardPunch: {
        // Each punch at its own minute and second of the noon hour, so that none is another's.
        const int serial = int(c.punches.size());
        c.punches.push_back({a.amount, QDateTime(day, QTime(12, serial % 60, serial / 60))});
        return;
    }
    case ActionKind::Newcomer: {
        const int who = kNewcomer + int(c.newcomers.size());
        const bool withCard = a.amount < kCards;
        // Typed on a record saved today, the card is refused while its carrier is employed today.
        m.refusedLast = withCard && cardRefused(m, who, a.amount, a.holding, QDate::currentDate());
        if (m.refusedLast)
            return;
        c.newcomers.push_back(day);
        if (!withCard)
            return;
        // A card typed on a new record is his from his first day, unless it was someone's
        // before: then from the day the record is saved (the clock's), leaving the days before
        // to the one who had it.
        const bool heldBefore =
            std::any_of(c.holdings.begin(), c.holdings.end(),
                        [&](const PeopleModel::Holding& h) { return h.card == a.amount; });
        const QDate saved = QDate::currentDate();
        hold(c, who, a.amount, saved, heldBefore ? saved : day);
        if (a.holding == int(Spelling::LowerCase))
            c.typedSmall.insert(who);
        return;
    }
    case ActionKind::RecruitPassed:
    case ActionKind::IdentityRecord: {
        const int serial = ++c.serial;
        m.refusedLast = numberRefused(c, a.dept) || identityRefused(c, a);
        if (m.refusedLast)
            return;
        c.identities[size_t(a.amount)] = PeopleModel::IdHolder::Employed;
        c.idRecord[size_t(a.amount)] = serial;
        c.records.push_back(serial);
        if (NumberChoice(a.dept) == NumberChoice::CardWithBlanks)
            c.cardNumber = kRecord + serial;
        return;
    }
    case ActionKind::FormalNumber: {
        const int serial = ++c.serial;
        // KA01 is refused once it was a card, or while it is someone's number; another's
        // 正式工号 always.
        m.refusedLast = NumberChoice(a.dept) == NumberChoice::AnothersFullWidth || typesAFormal(a.dept) ||
                        (NumberChoice(a.dept) == NumberChoice::CardWithBlanks &&
                         (c.cardEverHeld(0) || c.cardNumber >= 0));
        if (m.refusedLast)
            return;
        const int who = kRecord + c.hired[size_t(a.person)];
        c.formal.push_back(
            {who, NumberChoice(a.dept) == NumberChoice::Fresh ? recordNo(serial) : cardCode(0)});
        if (NumberChoice(a.dept) == NumberChoice::CardWithBlanks)
            c.cardNumber = who;
        return;
    }
    case ActionKind::HireAgreed: {
        // Staged while nobody holds the person; agreed with the number typed at the desk unless
        // the number is another's, else left staged.
        const int serial = ++c.serial;
        m.refusedLast = identityRefused(c, a);
        if (m.refusedLast)
            return;
        c.numberRefused = numberRefused(c, a.dept);
        c.identities[size_t(a.amount)] =
            c.numberRefused ? PeopleModel::IdHolder::Staged : PeopleModel::IdHolder::Employed;
        c.idRecord[size_t(a.amount)] = c.numberRefused ? -1 : serial;
        if (!c.numberRefused && NumberChoice(a.dept) == NumberChoice::CardWithBlanks)
            c.cardNumber = kRecord + serial;
        else if (!c.numberRefused)
            c.hired.push_back(serial);
        return;
    }
    case ActionKind::EntryDayCorrected: {
        m.refusedLast = false;
        const_cast<PeopleModel::Holding*>(typedOnRecord(c, a.person))->from = day;
        c.newcomers[size_t(a.person)] = day;
        return;
    }
    case ActionKind::IdentityChanged:
        // Refused while another person, employed or staged, holds the number, and in a spelling
        // with a character that shows as nothing.
        c.identityChanged.insert(a.person);
        m.refusedLast = identityRefused(c, a);
        if (!m.refusedLast) {
            c.identities[size_t(a.amount)] = PeopleModel::IdHolder::Employed;
            c.idRecord[size_t(a.amount)] = -1;
            c.idPerson[size_t(a.amount)] = a.person;
        }
        return;
    case ActionKind::IdentityHire:
        m.refusedLast = identityRefused(c, a);
        if (!m.refusedLast) {
            c.identities[size_t(a.amount)] = PeopleModel::IdHolder::Staged;
            c.idRecord[size_t(a.amount)] = -1;
        }
        return;
    case ActionKind::IdentityAtOnce:
        // Two records, P(n) and P(n+1): one of them holds the number, whichever came first.
        c.serial += 2;
        m.refusedLast = c.identities[size_t(a.amount)] != PeopleModel::IdHolder::Nobody;
        if (!m.refusedLast) {
            c.identities[size_t(a.amount)] = PeopleModel::IdHolder::Employed;
            c.idRecord[size_t(a.amount)] = -1;
        }
        return;
    default:
        return;
    }
}

const char* peopleKindName(ActionKind k)
{
    switch (k) {
    case ActionKind::CardIssue:
        return "card issued";
    case ActionKind::CardPunch:
        return "card punches";
    case ActionKind::Newcomer:
        return "new record";
    case ActionKind::CardDuringRecordSave:
        return "card issued during a record save";
    case ActionKind::IdentityRecord:
        return "new record of an identity";
    case ActionKind::IdentityHire:
        return "hire staged";
    case ActionKind::IdentityAtOnce:
        return "two clerks save one identity at once";
    case ActionKind::RecruitPassed:
        return "recruit passed";
    case ActionKind::HireAgreed:
        return "hire agreed";
    case ActionKind::FormalNumber:
        return "正式工号 given at the desk";
    case ActionKind::IdentityChanged:
        return "identity changed through the desk";
    case ActionKind::EntryDayCorrected:
        return "入职日期 corrected";
    default:
        return "?";
    }
}

void showPeopleAction(const Action& a, std::ostream& os)
{
    static const char* const spellings[] = {"", " (full-width)", " (lower case)", " (blanks around)",
                                            " (zero-width space inside)"};
    switch (a.kind) {
    case ActionKind::CardIssue:
    case ActionKind::CardDuringRecordSave:
        os << " " << (a.amount < kCards ? text(cardCode(a.amount)) : std::string("the first 正式工号"))
           << spellings[a.holding] << " to " << staffText(a.person);
        if (a.kind == ActionKind::CardIssue && a.type == 1)
            os << ", " << a.day << " days after today";
        else
            os << " July " << a.day;
        break;
    case ActionKind::CardPunch:
        os << " " << text(cardCode(a.amount)) << " July " << a.day;
        break;
    case ActionKind::FormalNumber: {
        static const char* const numbers[] = {"a fresh number",
                                              "E01 full-width",
                                              "KA01 with blanks around",
                                              "",
                                              "the first 正式工号",
                                              "the first 正式工号 full-width",
                                              "the first 正式工号 with blanks around"};
        os << " to hire " << a.person + 1 << ", " << numbers[a.dept];
        break;
    }
    case ActionKind::Newcomer:
        os << " from July " << a.day;
        if (a.amount < kCards)
            os << " with card " << text(cardCode(a.amount)) << spellings[a.holding];
        break;
    case ActionKind::RecruitPassed:
    case ActionKind::HireAgreed:
    case ActionKind::IdentityRecord: {
        static const char* const numbers[] = {"a fresh number",
                                              "E01 full-width",
                                              "KA01 with blanks around",
                                              "a number with a zero-width space",
                                              "the first 正式工号",
                                              "the first 正式工号 full-width",
                                              "the first 正式工号 with blanks around"};
        os << " ID" << a.amount + 1 << spellings[a.holding] << ", " << numbers[a.dept];
        break;
    }
    case ActionKind::IdentityHire:
    case ActionKind::IdentityAtOnce:
        os << " ID" << a.amount + 1 << spellings[a.holding];
        break;
    case ActionKind::IdentityChanged:
        os << " of " << staffText(a.person) << " to ID" << a.amount + 1 << spellings[a.holding];
        break;
    case ActionKind::EntryDayCorrected:
        os << " of the newcomer " << a.person + 1 << " to July " << a.day;
        break;
    default:
        break;
    }
}

void offerPeopleActions(const OrderModel& m, const std::function<void(const Action&)>& offer)
{
    const PeopleModel& c = m.cards;
    // An action offered `n` times is drawn n times as often as one offered once among its kind.
    const auto offerTimes = [&](const Action& a, int n) {
        for (; n > 0; --n)
            offer(a);
    };
    const int from = c.clock.day();
    for (int card = 0; card < kCards; ++card) {
        for (int day = 1; day <= 25; ++day)
            offer({ActionKind::CardPunch, 0, 0, 0, day, card});
        for (int spelling = 0; spelling < kSpellings; ++spelling) {
            // Cards are issued in day order, a few days apart at most.
            for (int day = from; day <= std::min(25, from + 5); ++day)
                for (int p = 0; p < int(m.people.size()); ++p)
                    for (const ActionKind k : {ActionKind::CardIssue, ActionKind::CardDuringRecordSave})
                        offer({k, 0, p, spelling, day, card});
        }
    }
    // Punches the day before a card changed hands and on the day, which tell its holders apart:
    // about one punch in three while one card is held, against the 75 other days of the cards.
    // The same about the day a holding ended, of the card it held (its holder's last day, and
    // the first day he no longer holds it: his next card's, or the next holder's).
    for (const PeopleModel::Holding& h : c.holdings)
        for (const QDate& change : {h.from, h.until})
            for (const int day : {change.day() - 1, change.day()})
                if (change.isValid() && change.year() == 2024 && change.month() == 7 && day >= 1 && day <= 25)
                    offerTimes({ActionKind::CardPunch, 0, 0, 0, day, h.card}, 20);
    for (int card = 0; card <= kCards; ++card)
        for (int spelling = 0; spelling < kSpellings; ++spelling)
            for (const int day : {1, 8, 15, 22})
                offer({ActionKind::Newcomer, 0, 0, spelling, day, card});
    for (int n = 0; n < int(c.newcomers.size()); ++n)
        for (const int day : {1, 8, 15})
            offer({ActionKind::EntryDayCorrected, 0, n, 0, day});
    for (int p = 0; p < int(m.people.size()); ++p)
        for (int id = 0; id < kIdentities; ++id)
            for (int spelling = 0; spelling < kSpellings; ++spelling)
                offer({ActionKind::IdentityChanged, 0, p, spelling, 1, id});
    // A leaver's card given on to another employee, offered again beside the others so that
    // hand-overs come often; and the leaving of one who carries a card.
    for (int card = 0; card < kCards; ++card)
        if (const int carrier = c.carrierOf(card); carrier >= 0 && carrier < kNewcomer) {
            if (leftOf(m, carrier)) {
                for (int day = from; day <= std::min(25, from + 5); ++day)
                    for (int p = 0; p < int(m.people.size()); ++p)
                        offerTimes({ActionKind::CardIssue, 0, p, 0, day, card}, 15);
            } else if (const auto last = c.lastDays.find(carrier); last != c.lastDays.end()) {
                // Leaving ahead: handed on on his last day (refused), or the day after.
                const int ahead = int(QDate::currentDate().daysTo(last->second));
                for (int p = 0; p < int(m.people.size()); ++p)
                    for (const int day : {ahead, ahead + 1})
                        offerTimes({ActionKind::CardIssue, 1, p, 0, day, card}, 15);
            } else {
                for (int day = 1; day <= 30; ++day)
                    offer({ActionKind::Leave, 0, carrier, 0, day});
                for (const int ahead : {0, 1})
                    offerTimes({ActionKind::LeaveAhead, 0, carrier, 0, ahead}, 3);
                // His card changed for another nobody employed carries: the day ends his holding
                // of the first.
                for (int other = 0; other < 2; ++other)
                    if (const int holder = c.carrierOf(other); other != card && (holder < 0 || leftOf(m, holder)))
                        for (int day = from; day <= std::min(25, from + 5); ++day)
                            offerTimes({ActionKind::CardIssue, 0, carrier, 0, day, other}, 5);
            }
        }
    // Another's 正式工号 typed as a card, a record's, a hire's or a recruit's number, or at the
    // desk, offered again while few tried it.
    const int formalTimes = formalToType(c) ? 6 : 1;
    for (int spelling = 0; spelling < kSpellings; ++spelling)
        for (int p = 0; p < int(m.people.size()); ++p)
            offerTimes({ActionKind::CardIssue, 0, p, spelling, from, kCards}, formalTimes);
    const auto numberTimes = [&](int number) { return typesAFormal(number) ? formalTimes : 1; };
    for (int h = 0; h < int(c.hired.size()); ++h)
        for (int number = 0; number < kNumberChoices; ++number)
            offerTimes({ActionKind::FormalNumber, 0, h, 0, 1, 0, number},
                       NumberChoice(number) == NumberChoice::Fresh && formalToGive(c) ? 6
                                                                                      : numberTimes(number));
    for (int id = 0; id < kIdentities; ++id)
        for (int spelling = 0; spelling < kSpellings; ++spelling) {
            for (int number = 0; number < kNumberChoices; ++number)
                offerTimes({ActionKind::IdentityRecord, 0, 0, spelling, 1, id, number}, numberTimes(number));
            offer({ActionKind::IdentityHire, 0, 0, spelling, 1, id});
            // A hire agreed under a number of his own begins what a 正式工号 finishes.
            for (int number = 0; number < kNumberChoices; ++number)
                offerTimes(
                    {ActionKind::HireAgreed, 0, 0, spelling, 1, id, number},
                    NumberChoice(number) == NumberChoice::Fresh && c.hired.empty() ? 4 : numberTimes(number));
            for (const NumberChoice number :
                 {NumberChoice::Fresh, NumberChoice::AnothersFullWidth, NumberChoice::ZeroWidth,
                  NumberChoice::Formal, NumberChoice::FormalFullWidth, NumberChoice::FormalWithBlanks})
                offerTimes({ActionKind::RecruitPassed, 0, 0, spelling, 1, id, int(number)},
                           numberTimes(int(number)));
            offer({ActionKind::IdentityAtOnce, 0, 0, spelling, 1, id});
        }
}

int peopleFamilyWeight(const OrderModel& m)
{
    // A month that began something of the family mostly finishes it: these are few months, and
    // their steps cost less than the month's own.
    const PeopleModel& c = m.cards;
    return 1 + (formalToGive(c) || formalToType(c) || cardToHandOver(m) ? 12 : 0) +
           (punchesToCome(c) ? 4 : 0);
}

int peopleKindWeight(const OrderModel& m, ActionKind k)
{
    const PeopleModel& c = m.cards;
    switch (k) {
    case ActionKind::FormalNumber:
        return formalToGive(c) ? 12 : 1;
    case ActionKind::HireAgreed:
        return formalToType(c) ? 4 : c.hired.empty() ? 3 : 1;
    case ActionKind::IdentityRecord:
    case ActionKind::RecruitPassed:
        return formalToType(c) ? 4 : 1;
    case ActionKind::CardIssue:
        return cardToHandOver(m) ? 12 : formalToType(c) ? 4 : 2;
    case ActionKind::CardPunch:
        return punchesToCome(c) ? 8 : c.holdings.empty() ? 1 : 2;
    default:
        return 1;
    }
}

bool peopleAwaitingMend(const OrderModel& m, const Action& a)
{
    const auto waits = [](Awaiting w) { return kOrdersAwaitingMends.count(w) > 0; };
    if (Spelling(a.holding) == Spelling::LowerCase && a.kind != ActionKind::CardPunch &&
        waits(Awaiting::CardCodeInLowerCase))
        return true;
    const PeopleModel& c = m.cards;
    if (waits(Awaiting::PunchUnderAFormalNumber)) {
        const bool formalCard = std::any_of(c.formal.begin(), c.formal.end(),
                                            [](const auto& f) { return f.second == cardCode(0); });
        const bool punched =
            std::any_of(c.punches.begin(), c.punches.end(), [](const auto& p) { return p.first == 0; });
        if ((a.kind == ActionKind::CardPunch && a.amount == 0 && formalCard) ||
            (a.kind == ActionKind::FormalNumber && NumberChoice(a.dept) == NumberChoice::CardWithBlanks &&
             punched))
            return true;
    }
    if (!waits(Awaiting::CardPunchBeforeTheRecordsStart))
        return false;
    // A punch and a holding from a newcomer's first day later than the punch, in either order.
    if (a.kind == ActionKind::CardPunch)
        for (int n = 0; n < int(c.newcomers.size()); ++n)
            for (const PeopleModel::Holding& h : c.holdings)
                if (h.who == kNewcomer + n && h.card == a.amount && h.from == c.newcomers[size_t(n)] &&
                    july(a.day) < h.from)
                    return true;
    if (a.kind == ActionKind::Newcomer && a.amount < kCards)
        for (const auto& [card, at] : c.punches)
            if (card == a.amount && at.date() < july(a.day))
                return true;
    return false;
}

// ---- the run

namespace {

QString numberOf(PeopleRun& run, const PeopleModel& c, int who)
{
    // The one record the cards meet: its 工号 is KA01's code, or its 正式工号 is.
    if (who >= kRecord)
        return c.formalOf(who).isEmpty() ? cardCode(0) : recordNo(who - kRecord);
    return who >= kNewcomer ? newcomerNo(who - kNewcomer) : run.staffNo(who);
}

personnel::NewRecord identityRecord(const QString& number, const QString& id)
{
    personnel::NewRecord r;
    r.values.insert(QStringLiteral("txtName"), QStringLiteral("同一人"));
    r.values.insert(QStringLiteral("cobLB"), QStringLiteral("正式工"));
    r.values.insert(QStringLiteral("optMan"), QStringLiteral("男"));
    r.values.insert(QStringLiteral("txtRZDate"), isoDate(july(1)));
    r.values.insert(QStringLiteral("txtID"), id);
    r.staffNumber = number;
    r.unplaced = true;
    r.operatorNo = QStringLiteral("OP1");
    return r;
}

void expectIdentity(PeopleRun& run, const QString& refusal, bool refused, const std::string& what)
{
    if (!run.checked(OrderInvariant::Identities))
        return;
    if (refused && refusal.isEmpty())
        run.fail(what + " taken, though its person or its number is another's");
    else if (!refused && !refusal.isEmpty())
        run.fail(what + " refused: " + text(refusal));
}

// Two clerks save a record of one person at once, on two connections: the first types the
// number as it is, the second in the action's spelling. One of them is taken when nobody held
// him, neither when someone did.
void twoAtOnce(PeopleRun& run, const Action& a, const OrderModel& m)
{
    const int first = m.cards.serial - 1;
    QString secondRefusal;
    SecondUser other([&](Db& on) {
        secondRefusal = personnel::saveNewRecord(
                            on, identityRecord(recordNo(first + 1), typedIdentity(a.amount, a.holding)))
                            .refusal;
    });
    const QString firstRefusal =
        personnel::saveNewRecord(run.db, identityRecord(recordNo(first), identityNumber(a.amount))).refusal;
    if (const QString failed = other.finish(); !failed.isEmpty()) {
        run.fail("the second clerk's save failed: " + text(failed));
        return;
    }
    const int taken = int(firstRefusal.isEmpty()) + int(secondRefusal.isEmpty());
    if (run.checked(OrderInvariant::Identities) && taken != (m.refusedLast ? 0 : 1))
        run.fail(std::to_string(taken) + " of the two records of one person saved at once were taken (" +
                 text(firstRefusal) + " / " + text(secondRefusal) + ")");
}

// The person as the card window lists him, found by his staff number: under his 正式工号 once
// he has one.
std::optional<attendance::CardEmployee> listed(Db& db, const QString& staffNo, const QString& formal = {})
{
    for (const attendance::CardEmployee& e :
         attendance::searchCardEmployees(db, attendance::CardSearchField::StaffNo, staffNo))
        if (e.staffNo == (formal.isEmpty() ? staffNo : formal))
            return e;
    return std::nullopt;
}

// A refusal the model says must come must, and one it does not must not.
void expectRefusal(PeopleRun& run, const QString& refusal, bool refused, const std::string& what)
{
    if (!run.checked(OrderInvariant::CardRefusals))
        return;
    if (refused && refusal.isEmpty())
        run.fail(what + " taken, though the card is another's or no card");
    else if (!refused && !refusal.isEmpty())
        run.fail(what + " refused: " + text(refusal));
}

// The card window issues the card to the person, on `on`; the refusal.
QString issue(PeopleRun& run, Db& on, const Action& a, const OrderModel& m)
{
    const std::optional<attendance::CardEmployee> e =
        listed(on, run.staffNo(a.person), m.cards.formalOf(a.person));
    if (!e) {
        run.fail("the card window does not list " + text(run.staffNo(a.person)));
        return QStringLiteral("-");
    }
    return attendance::issueCard(on, *e, e->card, typedCardCode(m.cards, a.amount, a.holding), issueDay(a));
}

void recordSavedDuringIssue(PeopleRun& run, const Action& a, const OrderModel& m)
{
    const std::optional<attendance::CardEmployee> e =
        listed(run.db, run.staffNo(a.person), m.cards.formalOf(a.person));
    if (!e) {
        run.fail("the card window does not list " + text(run.staffNo(a.person)));
        return;
    }
    // The first clerk opens the record.
    const personnel::LoadedRecord read = personnel::loadRecord(run.db, e->id, {});
    if (!read.found) {
        run.fail("the record of " + text(run.staffNo(a.person)) + " cannot be opened");
        return;
    }
    // The second clerk issues the card while the first saves the name he typed, from what he read,
    // at once on two connections.
    personnel::RecordChange change;
    change.id = e->id;
    change.values = read.values;
    change.values[QStringLiteral("txtName")] =
        read.values.value(QStringLiteral("txtName")) + QStringLiteral("改");
    change.stamp = read.stamp;
    change.operatorNo = QStringLiteral("OP1");
    QString card, saved;
    const QString failed = run.twoClerks([&](Db& on) { card = issue(run, on, a, m); },
                                         [&](Db& on) { saved = personnel::saveRecordChange(on, change).refusal; });
    if (!failed.isEmpty()) {
        run.fail("the first clerk's record save failed: " + text(failed));
        return;
    }
    expectRefusal(run, card, m.refusedLast, "the second clerk's card");
    if (!run.checked(OrderInvariant::StaleSaves))
        return;
    // A card given again to the one who carries it leaves his record as it was read.
    if (m.cards.recordChanged && saved.isEmpty())
        run.fail("the record saved from a read before the card was issued was taken");
    else if (!m.cards.recordChanged && !saved.isEmpty())
        run.fail("the record save refused, though nothing changed it since it was read: " + text(saved));
}

// The record clerk stages a change of the person's record with the identity number typed, submits
// it on the record changes' path of his post's category (set up once: one step, the sheets'
// approver), and the approver agrees at the personnel desk: refused, at the staging or at the
// desk, while another person holds the number.
void identityChanged(PeopleRun& run, const Action& a, const OrderModel& m)
{
    const std::optional<attendance::CardEmployee> e = listed(run.db, run.staffNo(a.person), m.cards.formalOf(a.person));
    if (!e) {
        run.fail("the records do not list " + text(run.staffNo(a.person)));
        return;
    }
    // Opened under the department of one of his posts, which the change keeps.
    QString node = QStringLiteral("D1 一车间");
    personnel::LoadedRecord read = personnel::loadRecord(run.db, e->id, node);
    if (read.postCode.isEmpty()) {
        node = QStringLiteral("D2 二车间");
        read = personnel::loadRecord(run.db, e->id, node);
    }
    if (!read.found || read.postCode.isEmpty()) {
        run.fail("the record of " + text(run.staffNo(a.person)) + " cannot be opened on a post of his");
        return;
    }
    personnel::RecordValues values = read.values;
    values[QStringLiteral("txtID")] = typedIdentity(a.amount, a.holding);
    const personnel::ApprovalCopyResult copy = personnel::saveApprovalCopy(
        run.db, {e->id, values, read.postCode, read.stamp, node, QStringLiteral("D1"), QStringLiteral("OP1")});
    if (!copy.refusal.isEmpty()) {
        expectIdentity(run, copy.refusal, m.refusedLast, "the record change");
        return;
    }
    // The path of his post's category (an hour post's is another), set up once.
    const std::optional<organisation::posts::PostRecord> post = organisation::posts::readPost(read.postCode, run.db);
    const QVariant category = post ? post->categoryCode : QStringLiteral("01");
    if (!approval::pathHasSteps(run.db, workflow::kRecordChangeSteps, category))
        if (const approval::ChainWrite w = approval::appendChainStep(run.db, workflow::kRecordChangeSteps, category,
                                                                     QStringLiteral("D1"), run.approverPost,
                                                                     QDate(2024, 1, 1));
            !w.refusal.isEmpty()) {
            run.fail("the record changes' path refused: " + text(w.refusal));
            return;
        }
    const approval::Operator clerk{QStringLiteral("OP1"), QStringLiteral("D1"), QStringLiteral("一车间"), {}};
    const QDateTime now(QDate(2024, 7, 28), QTime(9, 0));
    if (const approval::EngineResult r =
            personnel::submitRequest(run.db, clerk, personnel::RequestKind::RecordChange, copy.copyId, now);
        !r.done()) {
        run.fail("the record change's submission refused: " + text(r.message));
        return;
    }
    namespace desk = workflow::desk;
    qint64 step = 0;
    for (const desk::InboxEntry& i :
         desk::loadDeskInbox(run.db, desk::RequestKind::Change, QStringLiteral("D1"), run.approverPost, false))
        if (i.requestId == copy.copyId)
            step = i.stepId;
    if (step == 0) {
        run.fail("the record change is not in the approver's inbox");
        return;
    }
    const approval::Operator approver{QStringLiteral("李经理"), QStringLiteral("D1"), QStringLiteral("一车间"),
                                      run.approverPost};
    const desk::AgreeResult agreed = desk::agreeRequest(
        run.db, approver, {desk::RequestKind::Change, step, copy.copyId, QStringLiteral("同意")}, std::nullopt,
        false, now);
    expectIdentity(run, agreed.refusal, m.refusedLast, "the record change agreed at the desk");
}

// The recruitment clerk registers the recruit, gives him a post of category 09 and passes him
// with a card of digits: his number is refused at the register as a record's is, his identity
// at the review.
void recruitPassed(PeopleRun& run, const Action& a, const OrderModel& m)
{
    const QString typed = typedNumber(a.dept, m.cards);
    const workflow::RecruitRecord recruit = {
        {QStringLiteral("工号"), typed},
        {QStringLiteral("姓名"), QStringLiteral("同一人")},
        {QStringLiteral("性别"), QStringLiteral("男")},
        {QStringLiteral("员工类别"), QStringLiteral("正式工")},
        {QStringLiteral("身份证号码"), typedIdentity(a.amount, a.holding)}};
    const bool numberRefused = NumberChoice(a.dept) != NumberChoice::Fresh;
    const QString registered = workflow::saveNewRecruit(run.db, recruit, QStringLiteral("OP1"));
    expectIdentity(run, registered, numberRefused, "the recruit's number");
    if (!registered.isEmpty() || numberRefused)
        return;
    organisation::posts::PostInput in;
    in.categoryCode = QStringLiteral("09");
    in.name = QStringLiteral("招聘岗位") + typed;
    in.setupDate = QDate(2020, 1, 1);
    const organisation::posts::PostsAdded post =
        organisation::posts::addPosts(QStringLiteral("D1"), in, 1, false, QStringLiteral("OP1"), run.db);
    if (!post.refusal.isEmpty() || post.codes.isEmpty()) {
        run.fail("the recruit's post refused: " + text(post.refusal));
        return;
    }
    if (const QString r = workflow::addTargetPost(run.db, {typed, post.codes.front(), true, july(1), {}, {}},
                                                  QStringLiteral("OP1"));
        !r.isEmpty()) {
        run.fail("the recruit's target post refused: " + text(r));
        return;
    }
    expectIdentity(run,
                   workflow::recordReview(run.db, typed, true,
                                          QStringLiteral("9%1").arg(m.cards.serial, 5, 10, QLatin1Char('0')),
                                          QStringLiteral("OP1")),
                   m.refusedLast, "the recruit's review");
}

// The hire window stages the hire and submits it on the hires' path (set up once: one step, the
// sheets' approver); the approver agrees at the personnel desk, typing the staff number.
void hireAgreed(PeopleRun& run, const Action& a, const OrderModel& m)
{
    workflow::hiring::HireEntry e;
    e.values.insert(QStringLiteral("txtName"), QStringLiteral("同一人"));
    e.values.insert(QStringLiteral("cobLB"), QStringLiteral("正式工"));
    e.values.insert(QStringLiteral("optMan"), QStringLiteral("男"));
    e.values.insert(QStringLiteral("txtID"), typedIdentity(a.amount, a.holding));
    e.operatorNo = QStringLiteral("OP1");
    e.operatorDeptCode = QStringLiteral("D1");
    const workflow::hiring::HireSaved staged = workflow::hiring::stageHire(run.db, e);
    expectIdentity(run, staged.refusal, m.refusedLast, "the hire");
    if (!staged.refusal.isEmpty() || m.refusedLast)
        return;
    const QVariant noPost = workflow::kNoPostPath.code;
    if (!approval::pathHasSteps(run.db, workflow::kHiringSteps, noPost))
        if (const approval::ChainWrite w =
                approval::appendChainStep(run.db, workflow::kHiringSteps, noPost, QStringLiteral("D1"),
                                          run.approverPost, QDate(2024, 1, 1));
            !w.refusal.isEmpty()) {
            run.fail("the hires' path refused: " + text(w.refusal));
            return;
        }
    const approval::Operator clerk{QStringLiteral("OP1"), QStringLiteral("D1"), QStringLiteral("一车间"), {}};
    const QDateTime now(QDate(2024, 7, 28), QTime(9, 0));
    if (const approval::EngineResult r = workflow::hiring::submitHire(run.db, clerk, staged.id, now);
        !r.done()) {
        run.fail("the hire's submission refused: " + text(r.message));
        return;
    }
    namespace desk = workflow::desk;
    qint64 step = 0;
    for (const desk::InboxEntry& i :
         desk::loadDeskInbox(run.db, desk::RequestKind::Hire, QStringLiteral("D1"), run.approverPost, false))
        if (i.requestId == staged.id)
            step = i.stepId;
    if (step == 0) {
        run.fail("the hire is not in the approver's inbox");
        return;
    }
    const approval::Operator approver{QStringLiteral("李经理"), QStringLiteral("D1"),
                                      QStringLiteral("一车间"), run.approverPost};
    const desk::AgreeResult agreed = desk::agreeRequest(
        run.db, approver, {desk::RequestKind::Hire, step, staged.id, QStringLiteral("同意")},
        desk::StaffNumberChoice{typedNumber(a.dept, m.cards), false, 0}, false, now);
    expectIdentity(run, agreed.refusal, m.cards.numberRefused, "the hire's number");
}

// The person's confirmation submitted on the path of his post's category (set up once: one
// step, the sheets' approver), with formal numbers given at the end; the approver agrees at the
// personnel desk, typing the 正式工号.
void formalNumber(PeopleRun& run, const Action& a, const OrderModel& m)
{
    const QString staffNo = recordNo(m.cards.hired[size_t(a.person)]);
    const personnel::NumberHolder employee = personnel::numberHolder(run.db, staffNo);
    if (employee.kind != personnel::NumberHolder::Kind::Employee) {
        run.fail("the hire agreed as " + text(staffNo) + " is no employee");
        return;
    }
    const QVariant category = workflow::kNoPostPath.code;
    if (!approval::pathHasSteps(run.db, workflow::kProbationSteps, category)) {
        if (const approval::ChainWrite w =
                approval::appendChainStep(run.db, workflow::kProbationSteps, category, QStringLiteral("D1"),
                                          run.approverPost, QDate(2024, 1, 1));
            !w.refusal.isEmpty()) {
            run.fail("the confirmations' path refused: " + text(w.refusal));
            return;
        }
        workflow::writeNumberSwitch(run.db, true);
    }
    // A confirmation the approver was refused a number for is still in his inbox: he types
    // another there; else the clerk submits it first.
    namespace desk = workflow::desk;
    const auto openStep = [&] {
        for (const desk::InboxEntry& i : desk::loadDeskInbox(run.db, desk::RequestKind::Confirmation,
                                                             QStringLiteral("D1"), run.approverPost, false))
            if (i.requestId == employee.id)
                return i.stepId;
        return qint64(0);
    };
    const QDateTime now(QDate(2024, 7, 28), QTime(9, 0));
    qint64 step = openStep();
    if (step == 0) {
        const approval::Operator clerk{
            QStringLiteral("OP1"), QStringLiteral("D1"), QStringLiteral("一车间"), {}};
        const personnel::ConfirmationResult submitted = personnel::submitConfirmations(
            run.db, clerk, {{employee.id}, QStringLiteral("良好"), QStringLiteral("2024-07-01")}, now);
        if (!submitted.refusal.isEmpty()) {
            run.fail("the confirmation's submission refused: " + text(submitted.refusal));
            return;
        }
        step = openStep();
    }
    if (step == 0) {
        run.fail("the confirmation is not in the approver's inbox");
        return;
    }
    const approval::Operator approver{QStringLiteral("李经理"), QStringLiteral("D1"),
                                      QStringLiteral("一车间"), run.approverPost};
    const desk::AgreeResult agreed = desk::agreeRequest(
        run.db, approver, {desk::RequestKind::Confirmation, step, employee.id, QStringLiteral("同意")},
        desk::StaffNumberChoice{typedNumber(a.dept, m.cards), false, 0}, true, now);
    expectIdentity(run, agreed.refusal, m.refusedLast, "the 正式工号");
}

} // namespace

void performPeople(PeopleRun& run, const Action& a, const OrderModel& m)
{
    switch (a.kind) {
    case ActionKind::CardIssue:
        expectRefusal(run, issue(run, run.db, a, m), m.refusedLast, "the card");
        return;
    case ActionKind::CardDuringRecordSave:
        recordSavedDuringIssue(run, a, m);
        return;
    case ActionKind::CardPunch:
        run.upload({{cardCode(a.amount), m.cards.punches.back().second}});
        return;
    case ActionKind::Newcomer: {
        const int n = int(m.cards.newcomers.size()) - (m.refusedLast ? 0 : 1);
        personnel::NewRecord r;
        r.values.insert(QStringLiteral("txtName"), QStringLiteral("新人") + newcomerNo(n));
        r.values.insert(QStringLiteral("cobLB"), QStringLiteral("正式工"));
        r.values.insert(QStringLiteral("optMan"), QStringLiteral("女"));
        r.values.insert(QStringLiteral("txtRZDate"), isoDate(july(a.day)));
        if (a.amount < kCards)
            r.values.insert(QStringLiteral("txtCard"), typedCard(a.amount, a.holding));
        r.staffNumber = newcomerNo(n);
        r.unplaced = true;
        r.operatorNo = QStringLiteral("OP1");
        expectRefusal(run, personnel::saveNewRecord(run.db, r).refusal, m.refusedLast, "the new record");
        return;
    }
    case ActionKind::IdentityRecord:
        expectIdentity(run,
                       personnel::saveNewRecord(run.db, identityRecord(typedNumber(a.dept, m.cards),
                                                                       typedIdentity(a.amount, a.holding)))
                           .refusal,
                       m.refusedLast, "the record");
        return;
    case ActionKind::IdentityHire: {
        workflow::hiring::HireEntry e;
        e.values.insert(QStringLiteral("txtName"), QStringLiteral("同一人"));
        e.values.insert(QStringLiteral("cobLB"), QStringLiteral("正式工"));
        e.values.insert(QStringLiteral("optMan"), QStringLiteral("男"));
        e.values.insert(QStringLiteral("txtID"), typedIdentity(a.amount, a.holding));
        e.operatorNo = QStringLiteral("OP1");
        e.operatorDeptCode = QStringLiteral("D1");
        expectIdentity(run, workflow::hiring::stageHire(run.db, e).refusal, m.refusedLast, "the hire");
        return;
    }
    case ActionKind::IdentityAtOnce:
        twoAtOnce(run, a, m);
        return;
    case ActionKind::RecruitPassed:
        recruitPassed(run, a, m);
        return;
    case ActionKind::HireAgreed:
        hireAgreed(run, a, m);
        return;
    case ActionKind::FormalNumber:
        formalNumber(run, a, m);
        return;
    case ActionKind::IdentityChanged:
        identityChanged(run, a, m);
        return;
    case ActionKind::EntryDayCorrected: {
        // The record form opens the newcomer's record and saves the corrected first day.
        const personnel::NumberHolder holder = personnel::numberHolder(run.db, newcomerNo(a.person));
        const personnel::LoadedRecord read = personnel::loadRecord(run.db, holder.id, {});
        if (!read.found) {
            run.fail("the newcomer's record cannot be opened");
            return;
        }
        personnel::RecordChange change;
        change.id = holder.id;
        change.values = read.values;
        change.values[QStringLiteral("txtRZDate")] = isoDate(july(a.day));
        change.stamp = read.stamp;
        change.operatorNo = QStringLiteral("OP1");
        if (const QString r = personnel::saveRecordChange(run.db, change).refusal; !r.isEmpty())
            run.fail("the corrected 入职日期 refused: " + text(r));
        return;
    }
    default:
        return;
    }
}

void checkPeople(PeopleRun& run, const Action& a, const OrderModel& m)
{
    const PeopleModel& c = m.cards;
    switch (a.kind) {
    case ActionKind::IdentityRecord:
    case ActionKind::IdentityHire:
    case ActionKind::IdentityAtOnce:
    case ActionKind::RecruitPassed:
    case ActionKind::HireAgreed:
    case ActionKind::FormalNumber:
    case ActionKind::IdentityChanged:
        if (!run.checked(OrderInvariant::Identities))
            return;
        for (int id = 0; id < kIdentities; ++id) {
            static const char* const kinds[] = {"nobody", "an employee", "a staged hire"};
            const personnel::IdentityHolder h = personnel::identityHolder(run.db, identityNumber(id));
            const auto want = c.identities[size_t(id)];
            if (int(h.kind) != int(want))
                run.fail("ID" + std::to_string(id + 1) + " is held by " + kinds[int(h.kind)] +
                         ", the saves give it to " + kinds[int(want)]);
            else if (c.idRecord[size_t(id)] >= 0 && h.staffNumber != recordNo(c.idRecord[size_t(id)]) &&
                     c.cardNumber != kRecord + c.idRecord[size_t(id)])
                run.fail("ID" + std::to_string(id + 1) + " is held by " + text(h.staffNumber) +
                         ", saved for " + text(recordNo(c.idRecord[size_t(id)])));
        }
        if (a.kind != ActionKind::IdentityRecord || c.cardNumber < 0)
            return;
        break;
    case ActionKind::CardIssue:
    case ActionKind::CardDuringRecordSave:
    case ActionKind::CardPunch:
    case ActionKind::Newcomer:
    case ActionKind::Leave:
    case ActionKind::EntryDayCorrected:
        break;
    default:
        return;
    }
    if (c.holdings.empty() && c.punches.empty())
        return;
    std::vector<int> everyone;
    for (int p = 0; p < int(m.people.size()); ++p)
        everyone.push_back(p);
    for (int n = 0; n < int(c.newcomers.size()); ++n)
        everyone.push_back(kNewcomer + n);
    if (c.cardNumber >= 0)
        everyone.push_back(c.cardNumber);
    for (const int who : everyone) {
        const QString no = numberOf(run, c, who);
        if (run.checked(OrderInvariant::CardPunches) && !c.punches.empty()) {
            std::vector<QDateTime> want, got;
            for (const auto& [card, at] : c.punches)
                if (c.ownerOf(card, at.date()) == who)
                    want.push_back(at);
            std::sort(want.begin(), want.end());
            for (const QDateTime& t : attendance::clockPunchesOf(run.db, no, QDateTime(july(1), QTime(0, 0)),
                                                                 QDateTime(july(26), QTime(0, 0))))
                if (t.time().hour() == 12)
                    got.push_back(t);
            if (want != got)
                run.fail(text(no) + " has " + std::to_string(got.size()) +
                         " of the cards' punches, the holders' " + "days give him " +
                         std::to_string(want.size()));
        }
        // The card his record carries, as the card window shows it.
        if (run.checked(OrderInvariant::CardRefusals) && who < kNewcomer && !leftOf(m, who)) {
            const std::optional<attendance::CardEmployee> e = listed(run.db, no, c.formalOf(who));
            const int card = c.cardOf(who);
            const QString want = card < 0 ? QString() : cardCode(card);
            // Compared without case: how a card is stored is the owner's, which card it is is not.
            if (e && e->card.toUpper() != want)
                run.fail(text(no) + " carries the card '" + text(e->card) + "', he was given '" + text(want) +
                         "'");
        }
    }
}

} // namespace qt_test::generated
