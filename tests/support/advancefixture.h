#pragma once
// A small embedded database for the report's data tests: reference rows (companies 1 and 2
// allowed, 3 not; national index 1, dollar index 2 quoted 5.0 from 01/01/2024 and 5.5 from
// 01/03/2024; account 10; settlement types 7 (N, pays) and 8 (N, does not pay); occurrence 50
// records a compensation) and builders for advances and their documents. Every advance gets a
// cost line on account 10 and one advance record (id = title * 10) unless told otherwise.

#include <QString>
#include <QTemporaryDir>

#include <optional>

struct sqlite3;

class AdvanceFixture
{
public:
    AdvanceFixture();
    ~AdvanceFixture();
    AdvanceFixture(const AdvanceFixture&) = delete;
    AdvanceFixture& operator=(const AdvanceFixture&) = delete;

    QString path() const { return m_path; }
    void exec(const QString& sql);

    struct Title
    {
        int seq = 0;
        int supplier = 10;
        double valor = 1000;
        int company = 1;
        QString baixa = "2024-02-01"; // payment date: the advance's DATA
        QString emissao = "2024-01-10";
        int indice = 1;
        std::optional<double> rate = 0.0;
        std::optional<int> nota;
        std::optional<int> tipoBaixa;
        QString origem = "A";
        bool record = true; // one advance record with the title's value
    };
    void title(const Title& t);
    void record(int id, int title, double valor, std::optional<int> ano = {},
                std::optional<int> numero = {});
    // An invoice; with `title` also an instalment of it paid with that title.
    void invoice(int seq, int numero, double total, const QString& entrada, const QString& emissao);
    void instalment(int title, int invoice, double pago);
    // A receivable linked to an advance record, with settlements of it.
    void receivable(int seq, int record, int numero, double valor, const QString& emissao,
                    int indice = 1, double rate = 0);
    void receivableSettlement(int receivable, const QString& data, double valor);
    // Another payable title (not an advance) paid with the advance through a transaction.
    void paidWithAdvance(int advance, int paidTitle, int numero, double valor, double pago,
                         const QString& transactionDate);
    void occurrence(int title, const QString& observacao, const QString& complemento);

private:
    QTemporaryDir m_dir;
    QString m_path;
    sqlite3* m_db = nullptr;
    int m_nextTransaction = 1;
};
