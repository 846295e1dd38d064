// clsInitBalCheck.CheckInitData: whether the receivable or the payable side is set up well
// enough to be used, as rows of findings.
#include "checks/check_init_data.h"

#include <string_view>

#include "common/c_data_source.h"
#include "common/globals.h"
#include "common/sql_text.h"
#include "common/sys_enums.h"
#include "platform/ado/connection.h"
#include "platform/automation/object_context.h"
#include "server/cls_init_bal_check.h"

namespace arp {
namespace checks {
namespace {

// One finding of fixed texts: the insert line and its values line, at the given indent.
void InsertFinding(ScriptText& sql, std::string_view indent, const std::string& group,
                   const std::string& severity, const std::string& message) {
    // The two lines form one INSERT statement, so a call can stand directly after an IF line as
    // its whole branch. A second statement added here would run whatever the condition says, and
    // would break the batch where an Else follows. FTypeID is not listed and keeps its default of
    // 0.
    sql.Line(indent).Add("insert into #ErrorInfo (FChkItem, FChkType, FChkInfo)");
    sql.Line(indent)
        .Add("values (")
        .Add(SqlLiteral(group))
        .Add(",")
        .Add(SqlLiteral(severity))
        .Add(",")
        .Add(SqlLiteral(message))
        .Add(")");
}

}  // namespace

// Only assembles text; the tests themselves run on the server when the caller executes it. Each
// test is an IF line followed by InsertFinding, except the last, which inserts straight from a
// query. Because #ErrorInfo is a session temporary table, the batch and the select that reads it
// must use the same open connection.
std::string InitCheckBatch(bool bArp, bool bSevereBills, const std::string& language) {
    auto T = [&language](const char* text) { return Globals::LoadResString(text, language); };
    const std::string side = bArp ? "1" : "0";
    const std::string severe = T("严重错误");
    const std::string warning = T("警告信息");
    const std::string setup = T("初始化设置");
    const std::string base_data = T("基础资料");

    ScriptText sql("set nocount on ");
    // The remark inside the FChkType line runs to the end of that line, so the next column has to
    // start on a new one. The rows store the translated severity text in FChkType.
    sql.Line("create table #ErrorInfo(")
        .Line("    FID int identity primary key,")
        .Line("    FChkItem nvarchar(200) default(''),")
        .Line("    FTypeID int default(0) ,")
        .Line(
            "    FChkType nvarchar(20) default(''), -- 0 : 警告信息； 1：严重错误  2： 提示信息; "
            "3:其他错误")
        .Line("    FChkInfo nvarchar(300) default('') )");

    sql.Line(" declare @bArp int")
        .Line(" declare @lUseYear int")
        .Line(" declare @lUsePeriod int")
        .Line(" declare @lGLUseYear int")
        .Line(" Declare @lGLUsePeriod int")
        .Line(" -- 启用期间设置")
        .Line(" set @lUseyear = 0")
        .Line(" set @lUsePeriod = 0")
        .Line(" set @barp = ")
        .Add(side);

    // The side's start period. The keys are looked up without their category, and a missing
    // row leaves the start value at 0.
    auto start_period = [&sql](const char* prefix) {
        // With the prefix FAR the keys read are FARUseYear and FARUsePeriod. A stored text that is
        // not a number makes the conversion fail instead of counting as missing.
        sql.Line(
               "    select @lUseYear = convert(int,fvalue) from  t_rp_systemprofile where FKey = '")
            .Add(prefix)
            .Add("UseYear'");
        sql.Line(
               "    select @lUsePeriod = convert(int,fvalue) from  t_rp_systemprofile where "
               "FKey='")
            .Add(prefix)
            .Add("UsePeriod'");
    };
    sql.Line(" if @barp= 1").Line(" begin");
    start_period("FAR");
    sql.Line(" End").Line(" Else").Line(" begin");
    start_period("FAP");
    sql.Line(" End");

    // Either half being 0 counts as no start period, so year 2020 with period 0 is reported too.
    sql.Line("    if @lUseYear = 0 or @lUsePeriod = 0");
    InsertFinding(sql, "        ", setup, severe,
                  T(bArp ? "没有设置应收系统的启用期间" : "没有设置应付系统的启用期间"));
    // Only a side with a start period is compared with the general ledger's.
    sql.Line("    Else")
        .Line("    begin")
        .Line("    set @lGLUseYear = 0")
        .Line("    set @lGLUsePeriod = 0")
        .Line(
            "    select @lGLUseYear = convert(int, fvalue) from t_systemprofile where fcategory "
            "= 'GL' and fkey = 'StartYear'")
        .Line(
            "    select @lGLUsePeriod = convert(int, fvalue) from t_systemprofile where "
            "fcategory = 'GL' and fkey = 'StartPeriod'")
        .Line(
            "    if @lGLUseYear > @lUseYear or (@lGLUseYear = @lUseYear and @lUsePeriod < "
            "@lGLUsePeriod)");
    // Warns when the side starts before the ledger. With a ledger start of 2020/3, a side starting
    // in 2019/12 or 2020/2 is reported, while 2020/3 and 2020/5 pass. Without ledger rows both
    // ledger values stay 0, so a positive start year gives no warning.
    InsertFinding(sql, "        ", setup, warning,
                  T("系统启用期间设置与总账不一致，可能会影响与总账的对账"));
    sql.Line("    End");

    // From here on the tests depend neither on the start period nor on one another, so one run can
    // report several problems. Here only the presence of the row counts, not its value.
    sql.Line(" -- 是否设置客户名称")
        .Line(" if not exists(select * from t_rp_systemprofile where  FKey='FCompanyName')");
    InsertFinding(sql, "    ", setup, severe, T("没有设置公司名称"));

    sql.Line(" --是否有科目").Line(" if not exists(select top 1 * from t_account)");
    InsertFinding(sql, "    ", base_data, severe, T("没有填写科目基础资料"));

    sql.Line(" --是否有币别").Line(" if not exists(select top 1 * from t_Currency)");
    InsertFinding(sql, "    ", base_data, severe, T("没有填写币别基础资料"));

    // A null account and an account of 0 both count as unset. EXISTS yields one warning for the
    // side, however many bill types lack an account.
    sql.Line(" --科目设置")
        .Line(
            " if exists(select top 1 * from t_rp_billType where frp = @bArp and "
            "isnull(fAccountID,0) = 0 and FType in (1,2,3,4,5,6) and FIsInit = 0)");
    InsertFinding(
        sql, "    ", T("参数设置"), warning,
        T(bArp ? "没有设置应收系统单据的默认往来科目" : "没有设置应付系统单据的默认往来科目"));

    // One row per opening bill without a contact account, named by its bill type in the
    // caller's language and its number.
    sql.Line(" --单据科目检查")
        .Line(" insert into #ErrorInfo (FChkItem, FChkType, FChkInfo)")
        .Line(" select ")
        .Add(SqlLiteral(T("初始化单据")))
        .Add(",")
        .Add(SqlLiteral(bSevereBills ? severe : warning))
        .Add(",u1.")
        .Add(Globals::GetLangFieldName("FName", language, false, false))
        .Add(" + '[' + isnull(v1.fbillno,'') + '] ' + ")
        .Add(SqlLiteral(T("没有设置往来科目")))
        .Line(" from t_rp_begData v1 inner join t_rp_billtype u1 on (v1.fclasstypeid =u1.fid)")
        .Line(" where v1.frp = ")
        .Add(side)
        .Add(" and isnull(v1.FAccountID,0) = 0 ");
    return sql.Str();
}

}  // namespace checks

// True means that the check ran, not that the set-up is in order: the findings are the rows of
// rsReturn, which is empty when there are none. On failure the result is false and rsReturn is
// null.
bool clsInitBalCheck::CheckInitData(const std::string& sDsn, const DictionaryPtr& dFilter,
                                    ado::RecordsetPtr& rsReturn) {
    ado::ConnectionPtr cn;
    ado::RecordsetPtr rs;
    try {
        InitDataSource(sDsn);
        const std::string language = m_DataSource->ParseObject->LanguageID();
        // Raised inside the try, so a null dictionary also ends in a return of false.
        if (!dFilter) Raise(kErrObjectNotSet, kProgId, "CheckInitData needs its option dictionary");
        // Without a bArp key the receivable side is checked.
        const bool bArp = dFilter->Lookup("bArp") ? dFilter->Item("bArp").ToBool() : true;
        // A missing setting reads as "0", which leaves opening bills without a contact account as
        // warnings; a stored "1" makes them severe errors.
        const bool bCheckAccount = LeadingNumber(Globals::GetSystemProfile(
                                       m_DataSource, "FCheckAccount", "ARP", Variant("0"))) != 0;

        cn = m_DataSource->UnCommittedConnection();
        // A table of this name still present on the connection would make the batch's create table
        // fail.
        SysEnums::DropTable(cn, "#ErrorInfo");
        cn->Execute(checks::InitCheckBatch(bArp, bCheckAccount, language));

        rs = std::make_shared<ado::Recordset>();
        // The client-side cursor holds the rows in this process, which is what lets the recordset
        // be disconnected and outlive both the temporary table and the connection.
        rs->CursorLocation = ado::adUseClient;
        rs->Open(checks::kInitCheckSelect, cn, ado::adOpenStatic, ado::adLockReadOnly);
        rs->Disconnect();
        SysEnums::DropTable(cn, "#ErrorInfo");
        rsReturn = rs;
        // A failure here or in Close still reaches the catch block, which votes to abort and takes
        // rsReturn back.
        RequireObjectContext().SetComplete();
        cn->Close();
        return true;
    } catch (const std::exception&) {
        // The context is tested because the failure may have happened without one.
        if (ObjectContext* context = GetObjectContext()) context->SetAbort();
        rsReturn = nullptr;
        rs.reset();
        // Closing can itself throw, and that must not escape the handler. The state is tested
        // because the failure may have come before the connection was obtained or after it was
        // closed.
        try {
            if (cn && cn->State() == ado::adStateOpen) cn->Close();
        } catch (...) {
        }
        Err().Clear();
        return false;
    }
}

}  // namespace arp
