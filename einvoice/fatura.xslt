<?xml version="1.0" encoding="UTF-8"?>
<!-- The view every invoice we write carries: a plain printed invoice, both
     parties at the top, the lines, the VAT breakdown and the totals. -->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:inv="urn:oasis:names:specification:ubl:schema:xsd:Invoice-2"
    xmlns:cac="urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2"
    xmlns:cbc="urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2"
    exclude-result-prefixes="inv cac cbc">
  <xsl:output method="html" encoding="UTF-8" indent="no" doctype-system="about:legacy-compat"/>
  <xsl:decimal-format name="tr" decimal-separator="," grouping-separator="."/>

  <xsl:template name="money">
    <xsl:param name="value"/>
    <xsl:value-of select="format-number($value, '#.##0,00', 'tr')"/>
    <xsl:text> </xsl:text>
    <xsl:value-of select="/inv:Invoice/cbc:DocumentCurrencyCode"/>
  </xsl:template>

  <xsl:template name="date">
    <xsl:param name="value"/>
    <xsl:value-of select="concat(substring($value, 9, 2), '.', substring($value, 6, 2), '.', substring($value, 1, 4))"/>
  </xsl:template>

  <xsl:template match="cac:Party">
    <div class="name">
      <xsl:choose>
        <xsl:when test="cac:PartyName/cbc:Name"><xsl:value-of select="cac:PartyName/cbc:Name"/></xsl:when>
        <xsl:otherwise><xsl:value-of select="concat(cac:Person/cbc:FirstName, ' ', cac:Person/cbc:FamilyName)"/></xsl:otherwise>
      </xsl:choose>
    </div>
    <xsl:for-each select="cac:PostalAddress">
      <div>
        <xsl:value-of select="cbc:StreetName"/>
        <xsl:if test="cbc:BuildingNumber"><xsl:value-of select="concat(' No: ', cbc:BuildingNumber)"/></xsl:if>
      </div>
      <div>
        <xsl:value-of select="concat(cbc:PostalZone, ' ', cbc:CitySubdivisionName, ' / ', cbc:CityName, ' - ', cac:Country/cbc:Name)"/>
      </div>
    </xsl:for-each>
    <xsl:if test="cac:PartyTaxScheme/cac:TaxScheme/cbc:Name">
      <div>Vergi Dairesi: <xsl:value-of select="cac:PartyTaxScheme/cac:TaxScheme/cbc:Name"/></div>
    </xsl:if>
    <xsl:for-each select="cac:PartyIdentification/cbc:ID[@schemeID = 'VKN' or @schemeID = 'TCKN']">
      <div><xsl:value-of select="@schemeID"/>: <xsl:value-of select="."/></div>
    </xsl:for-each>
    <xsl:if test="cac:Contact/cbc:Telephone"><div>Tel: <xsl:value-of select="cac:Contact/cbc:Telephone"/></div></xsl:if>
    <xsl:if test="cac:Contact/cbc:ElectronicMail"><div>E-posta: <xsl:value-of select="cac:Contact/cbc:ElectronicMail"/></div></xsl:if>
  </xsl:template>

  <xsl:template match="/">
    <xsl:variable name="i" select="/inv:Invoice"/>
    <html lang="tr">
      <head>
        <meta charset="UTF-8"/>
        <title><xsl:value-of select="$i/cbc:ID"/></title>
        <style>
          body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 10pt; color: #222; margin: 24px; }
          .top { display: table; width: 100%; }
          .top > div { display: table-cell; vertical-align: top; width: 50%; }
          .box { border: 1px solid #888; padding: 8px; margin-bottom: 8px; }
          .name { font-weight: bold; font-size: 11pt; margin-bottom: 4px; }
          h1 { font-size: 16pt; margin: 0 0 8px 0; letter-spacing: 2px; }
          table { border-collapse: collapse; width: 100%; }
          th, td { border: 1px solid #888; padding: 3px 5px; }
          th { background: #e8e8e8; }
          td.n { text-align: right; white-space: nowrap; }
          .facts td:first-child { font-weight: bold; width: 35%; }
          .totals { width: 45%; margin-left: 55%; margin-top: 8px; }
          .totals tr.payable td { font-weight: bold; background: #e8e8e8; }
          .notes { margin-top: 12px; }
        </style>
      </head>
      <body>
        <div class="top">
          <div>
            <div class="box"><xsl:apply-templates select="$i/cac:AccountingSupplierParty/cac:Party"/></div>
            <div class="box"><div>SAYIN</div><xsl:apply-templates select="$i/cac:AccountingCustomerParty/cac:Party"/></div>
          </div>
          <div style="padding-left: 16px">
            <h1>
              <xsl:choose>
                <xsl:when test="$i/cbc:ProfileID = 'EARSIVFATURA'">e-ARŞİV FATURA</xsl:when>
                <xsl:otherwise>e-FATURA</xsl:otherwise>
              </xsl:choose>
            </h1>
            <table class="facts">
              <tr><td>Fatura No</td><td id="fatura-no"><xsl:value-of select="$i/cbc:ID"/></td></tr>
              <tr><td>Fatura Tarihi</td><td>
                <xsl:call-template name="date"><xsl:with-param name="value" select="$i/cbc:IssueDate"/></xsl:call-template>
                <xsl:if test="$i/cbc:IssueTime"><xsl:value-of select="concat(' ', substring($i/cbc:IssueTime, 1, 5))"/></xsl:if>
              </td></tr>
              <tr><td>Senaryo</td><td><xsl:value-of select="$i/cbc:ProfileID"/></td></tr>
              <tr><td>Fatura Tipi</td><td><xsl:value-of select="$i/cbc:InvoiceTypeCode"/></td></tr>
              <tr><td>ETTN</td><td><xsl:value-of select="$i/cbc:UUID"/></td></tr>
              <xsl:for-each select="$i/cac:PaymentMeans[cbc:PaymentDueDate][1]">
                <tr><td>Vade Tarihi</td><td>
                  <xsl:call-template name="date"><xsl:with-param name="value" select="cbc:PaymentDueDate"/></xsl:call-template>
                </td></tr>
              </xsl:for-each>
              <xsl:for-each select="$i/cac:BillingReference/cac:InvoiceDocumentReference">
                <tr><td>İade Edilen Fatura</td><td>
                  <xsl:value-of select="cbc:ID"/><xsl:text> / </xsl:text>
                  <xsl:call-template name="date"><xsl:with-param name="value" select="cbc:IssueDate"/></xsl:call-template>
                </td></tr>
              </xsl:for-each>
            </table>
          </div>
        </div>

        <table style="margin-top: 12px">
          <tr>
            <th>Sıra</th><th>Stok Kodu</th><th>Mal / Hizmet</th><th>Miktar</th><th>Birim Fiyat</th>
            <th>İskonto</th><th>KDV %</th><th>KDV Tutarı</th><th>Tutar</th>
          </tr>
          <xsl:for-each select="$i/cac:InvoiceLine">
            <tr>
              <td class="n"><xsl:value-of select="cbc:ID"/></td>
              <td><xsl:value-of select="cac:Item/cac:SellersItemIdentification/cbc:ID"/></td>
              <td><xsl:value-of select="cac:Item/cbc:Name"/></td>
              <td class="n"><xsl:value-of select="concat(format-number(cbc:InvoicedQuantity, '#.##0,####', 'tr'), ' ', cbc:InvoicedQuantity/@unitCode)"/></td>
              <td class="n"><xsl:value-of select="format-number(cac:Price/cbc:PriceAmount, '#.##0,00####', 'tr')"/></td>
              <td class="n"><xsl:value-of select="format-number(sum(cac:AllowanceCharge[cbc:ChargeIndicator = 'false']/cbc:Amount), '#.##0,00', 'tr')"/></td>
              <td class="n"><xsl:value-of select="cac:TaxTotal/cac:TaxSubtotal[1]/cbc:Percent"/></td>
              <td class="n"><xsl:value-of select="format-number(cac:TaxTotal/cbc:TaxAmount, '#.##0,00', 'tr')"/></td>
              <td class="n"><xsl:value-of select="format-number(cbc:LineExtensionAmount, '#.##0,00', 'tr')"/></td>
            </tr>
          </xsl:for-each>
        </table>

        <xsl:variable name="t" select="$i/cac:LegalMonetaryTotal"/>
        <table class="totals">
          <tr><td>Mal / Hizmet Toplamı</td><td class="n">
            <xsl:call-template name="money"><xsl:with-param name="value" select="$t/cbc:LineExtensionAmount"/></xsl:call-template></td></tr>
          <xsl:if test="$t/cbc:AllowanceTotalAmount &gt; 0">
            <tr><td>Toplam İskonto</td><td class="n">
              <xsl:call-template name="money"><xsl:with-param name="value" select="$t/cbc:AllowanceTotalAmount"/></xsl:call-template></td></tr>
          </xsl:if>
          <xsl:for-each select="$i/cac:TaxTotal/cac:TaxSubtotal">
            <tr>
              <td>
                <xsl:value-of select="concat('KDV Matrahı (%', cbc:Percent, ')')"/>
              </td>
              <td class="n"><xsl:call-template name="money"><xsl:with-param name="value" select="cbc:TaxableAmount"/></xsl:call-template></td>
            </tr>
            <tr>
              <td>
                <xsl:value-of select="concat('Hesaplanan KDV (%', cbc:Percent, ')')"/>
                <xsl:if test="cac:TaxCategory/cbc:TaxExemptionReasonCode">
                  <xsl:value-of select="concat(' - ', cac:TaxCategory/cbc:TaxExemptionReasonCode, ' ', cac:TaxCategory/cbc:TaxExemptionReason)"/>
                </xsl:if>
              </td>
              <td class="n"><xsl:call-template name="money"><xsl:with-param name="value" select="cbc:TaxAmount"/></xsl:call-template></td>
            </tr>
          </xsl:for-each>
          <tr><td>Vergiler Dahil Toplam</td><td class="n">
            <xsl:call-template name="money"><xsl:with-param name="value" select="$t/cbc:TaxInclusiveAmount"/></xsl:call-template></td></tr>
          <tr class="payable"><td>Ödenecek Tutar</td><td class="n" id="odenecek">
            <xsl:call-template name="money"><xsl:with-param name="value" select="$t/cbc:PayableAmount"/></xsl:call-template></td></tr>
        </table>

        <xsl:if test="$i/cbc:Note">
          <div class="notes box">
            <xsl:for-each select="$i/cbc:Note"><div><xsl:value-of select="."/></div></xsl:for-each>
          </div>
        </xsl:if>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
